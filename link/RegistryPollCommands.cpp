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
constexpr uint32_t kAnswerOk = 0x80000000u;

}  // namespace

bool LuminaireRegistry::ReadStatusAsync(int index, bool markError) {
    CCommunicationLuminaire* lum = Checked(index);
    return lum != nullptr && lum->RequestAsync(Message::Request(kReadStatus), markError);
}

bool LuminaireRegistry::KeepAlive(int index, uint8_t passCounter, bool markError) {
    CCommunicationLuminaire* lum = Checked(index);
    return lum != nullptr &&
           lum->RequestAsync(Message::Request(kKeepAlive, {passCounter}), markError);
}

CommandResult LuminaireRegistry::StoreAsyncStatus(int index, uint32_t lParam) {
    CCommunicationLuminaire* lum = At(index);
    if (lum == nullptr || (lParam & 0xFF) != kReadStatus) {
        return CommandResult::Fail();
    }
    Message answer;
    if ((lParam & kAnswerOk) == 0 || !lum->LastAsyncAnswer(answer)) {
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
