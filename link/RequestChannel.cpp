/*
 * Implements the owner/thread hand-over of RequestChannel. Every accessor holds the lock only
 * while it copies fields in or out. Post, CompleteConnect and CompleteSync release the lock before
 * they set an event, so the woken side can take the lock at once and finds the data already
 * written. Amend and StoreAsync only store and wake no one.
 */
#include "link/RequestChannel.h"

namespace lnk {

using platform::CriticalSectionGuard;

void RequestChannel::Post(uint8_t command) {
    {
        CriticalSectionGuard guard(lock_);
        command_ = command;
    }
    // The event is set after the guard's scope ends, so the lock is never held while the event is
    // signalled.
    requestEvent_.Set();
}

void RequestChannel::Post(uint8_t command, const Message* request, CancelSource* cancel,
                          int64_t timeoutMs) {
    {
        CriticalSectionGuard guard(lock_);
        command_ = command;
        cancel_ = cancel;
        timeoutMs_ = timeoutMs;
        // A null request keeps the request from the last post, as connect and disconnect rely on.
        if (request != nullptr) {
            request_ = *request;
        }
    }
    requestEvent_.Set();
}

void RequestChannel::Amend(uint8_t command) {
    CriticalSectionGuard guard(lock_);
    command_ = command;
}

uint8_t RequestChannel::Command() const {
    CriticalSectionGuard guard(lock_);
    return command_;
}

RequestChannel::ConnectOutcome RequestChannel::Connected() const {
    CriticalSectionGuard guard(lock_);
    return connect_;
}

bool RequestChannel::SyncAnswer(Message& answer) const {
    CriticalSectionGuard guard(lock_);
    // On a failed request the caller's `answer` is left untouched and false is returned.
    if (syncResult_) {
        answer = syncAnswer_;
    }
    return syncResult_;
}

bool RequestChannel::AsyncAnswer(Message& answer) const {
    CriticalSectionGuard guard(lock_);
    if (asyncResult_) {
        answer = asyncAnswer_;
    }
    return asyncResult_;
}

RequestChannel::Taken RequestChannel::TakeRequest() const {
    CriticalSectionGuard guard(lock_);
    // The request is returned as a copy, so the thread can work on it without holding the lock.
    return {request_, timeoutMs_};
}

CancelSource* RequestChannel::Cancel() const {
    CriticalSectionGuard guard(lock_);
    return cancel_;
}

void RequestChannel::CompleteConnect(const ConnectOutcome& outcome) {
    {
        CriticalSectionGuard guard(lock_);
        connect_ = outcome;
    }
    doneEvent_.Set();
}

void RequestChannel::CompleteSync(bool ok, const Message& answer) {
    {
        CriticalSectionGuard guard(lock_);
        syncResult_ = ok;
        // A failed request stores an empty Message, so no answer from an earlier request can be
        // read later.
        syncAnswer_ = ok ? answer : Message();
    }
    doneEvent_.Set();
}

void RequestChannel::StoreAsync(bool ok, const Message& answer) {
    CriticalSectionGuard guard(lock_);
    asyncResult_ = ok;
    // No event is set, because the requester is not waiting on this outcome.
    asyncAnswer_ = ok ? answer : Message();
}

}  // namespace lnk
