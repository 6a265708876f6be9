// The registry's commands of the luminaire list's background poll: the
// keep-alive `K` and the asynchronous status `e`, whose answers arrive as
// notifications.

#include "link/AnswerSink.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace lnk {

namespace {

constexpr uint8_t kReadStatus = 'e';
constexpr uint8_t kKeepAlive = 'K';

}  // namespace

bool LuminaireRegistry::ReadStatusAsync(int index, const AsyncOptions& options) {
    CCommunicationLuminaire* lum = Checked(index);
    return lum != nullptr && lum->RequestAsync(Message::Request(kReadStatus), options);
}

bool LuminaireRegistry::KeepAlive(int index, uint8_t passCounter, const AsyncOptions& options) {
    CCommunicationLuminaire* lum = Checked(index);
    return lum != nullptr &&
           lum->RequestAsync(Message::Request(kKeepAlive, {passCounter}), options);
}

CommandResult LuminaireRegistry::StoreAsyncStatus(const AnswerNotice& notice) {
    CCommunicationLuminaire* lum = At(notice.listIndex);
    if (lum == nullptr || notice.command != kReadStatus) {
        return CommandResult::Fail();
    }
    Message answer;
    if (!notice.ok || !lum->LastAsyncAnswer(answer)) {
        lum->statusValid = false;
        return CommandResult::Fail();
    }
    if (answer.Command() != kReadStatus) {
        // A later asynchronous request has replaced the answer; its own
        // notification follows.
        return CommandResult::Fail();
    }
    if ((answer.Flags() & kFlagNotLoggedIn) != 0) {
        lum->ClearStatus();
        return CommandResult::Refused();
    }
    const auto record = DecodeStatusRecord(answer.Data());
    if (!record) {
        lum->statusValid = false;
        return CommandResult::Fail();
    }
    lum->StoreStatus(*record);
    return CommandResult::Done();
}

}  // namespace lnk
