#include "cli/JobPorts.h"

#include "cli/RunContext.h"
#include "ops/maintenance/AddressingDialog.h"
#include "ops/maintenance/UpgradeDialog.h"

namespace cli {

namespace {

// The job's bar lent to a flow as a window of its own: opening and closing
// it leaves the bar in place for the rest of the job. A stop of the run is
// its cancel button.
class LentBar final : public app::Progress {
public:
    LentBar(app::Progress& bar, const app::StopRequest& stop) : bar_(bar), stop_(stop) {}
    bool Open() override { return true; }
    void SetRange(int upper) override { bar_.SetRange(upper); }
    void Step(int delta) override { bar_.Step(delta); }
    void SetText(app::ProgressText field, const std::string& text) override {
        bar_.SetText(field, text);
    }
    void Pump() override {}
    bool Cancelled() override { return stop_.Stopping(); }
    void Close() override {}

private:
    app::Progress& bar_;
    const app::StopRequest& stop_;
};

}  // namespace

JobPorts::JobPorts(RunContext& context, int index) : context_(context), bar_(context.Bar(index)) {}

ops::Ports JobPorts::Bundle() {
    return ops::Ports{context_.boxes, *this, *this, *this, *this, context_.stop};
}

std::optional<ops::LoginInput> JobPorts::AskLogin() {
    if (!context_.password) {
        return std::nullopt;
    }
    return ops::LoginInput{*context_.password};
}

bool JobPorts::RunUpgrade(ops::UpgradeDialog& dialog) {
    LentBar bar(*bar_, context_.stop);
    return dialog.PressUpgrade(bar);
}

bool JobPorts::RunAddressing(ops::AddressingDialog& dialog) {
    LentBar bar(*bar_, context_.stop);
    return dialog.PressOk(addressingDrivers_, bar);
}

std::unique_ptr<app::Progress> JobPorts::Make(ops::ProgressWindowKind) {
    return std::make_unique<LentBar>(*bar_, context_.stop);
}

}  // namespace cli
