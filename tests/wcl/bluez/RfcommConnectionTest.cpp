#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>

#include <atomic>
#include <future>
#include <thread>

#include "app/ScriptedMessageBoxes.h"
#include "link/AnswerSink.h"
#include "link/CCommunicationLuminaire.h"
#include "link/FrameCodec.h"
#include "sim/EmulatedLuminaire.h"
#include "tests/support/ConnectOnlyBackend.h"
#include "tests/wcl/bluez/LinkRecorder.h"
#include "tests/wcl/bluez/PairSocket.h"
#include "wcl/WclResult.h"
#include "wcl/bluez/RfcommConnection.h"
#include "wcl/bluez/RfcommSocket.h"
#include "wcl/bluez/SdpLookup.h"

using bluez_test::LinkRecorder;
using bluez_test::PairSocket;
using wcl::bluez::RfcommConnection;

namespace {

std::vector<uint8_t> Pattern(size_t size) {
    // i*7 alone repeats every 256 bytes; the added i/251 grows by 1 or 2 across any 256 bytes, so
    // two bytes 256 apart always differ and a misplaced block shows up. For example, i=1 gives 7
    // and i=251 gives 1758, stored as 222.
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

// Sends all of `bytes` from the device's end.
bool PeerSend(int fd, std::span<const uint8_t> bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // The device's end is non-blocking, so a full socket gives EAGAIN. MSG_NOSIGNAL turns a
        // closed far end into a failed send instead of SIGPIPE, which is how the flood thread
        // notices a disconnect.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            // Waits up to a second for room, then retries whether or not room came.
            poll(&p, 1, 1000);
            continue;
        }
        // A zero or any error other than EAGAIN, EINTR included, ends the send as failed.
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads `size` bytes at the device's end, giving up after 10 s.
std::vector<uint8_t> PeerReceive(int fd, size_t size) {
    std::vector<uint8_t> bytes;
    // Each recv may take up to 1024 bytes, so more than `size` can come back if more was pending.
    // Fewer come back on a 10 s silence or end of stream, and the caller's comparison then fails
    // instead of hanging.
    uint8_t buffer[1024];
    while (bytes.size() < size) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) {
            break;
        }
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

class RfcommConnectionTest : public ::testing::Test {
protected:
    // The constructor alone starts the connect; its outcome reaches the sink as a result, never as
    // a return value.
    void Start() {
        params.address = "00:1A:7D:DA:71:10";
        connection = std::make_unique<RfcommConnection>(socket, params, "", sink);
    }
    void Connect() {
        Start();
        // Exactly one result is expected per connect, and for these tests it must be success.
        ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.results() == 1; }));
        ASSERT_EQ(sink->Results(), std::vector<int>{wcl::WCL_E_SUCCESS});
    }

    // Shared with the connection, so the test keeps reaching the device's end through Peer() while
    // the connection uses our end.
    std::shared_ptr<PairSocket> socket = std::make_shared<PairSocket>();
    std::shared_ptr<LinkRecorder> sink = std::make_shared<LinkRecorder>();
    wcl::ConnectParams params;
    std::unique_ptr<RfcommConnection> connection;
};

TEST_F(RfcommConnectionTest, BytesTravelBothWays) {
    Connect();
    const std::vector<uint8_t> out = {0x02, 'v', 0, 0, 0x03};
    EXPECT_EQ(connection->Write(out), wcl::WCL_E_SUCCESS);
    EXPECT_EQ(PeerReceive(socket->Peer(), out.size()), out);

    const std::vector<uint8_t> in = {0x02, 'v', 0x80, 1, 9, 0x03};
    ASSERT_TRUE(PeerSend(socket->Peer(), in));
    // Bytes may be delivered in several pieces, so the wait is on the count and the content is
    // compared afterwards.
    ASSERT_TRUE(sink->WaitFor([&](auto& s) { return s.bytes() == in.size(); }));
    EXPECT_EQ(sink->Data(), in);
}

TEST_F(RfcommConnectionTest, SplitDeliveriesArriveWholeAndInOrder) {
    Connect();
    // Larger than one read, sent in uneven pieces with pauses between them.
    const auto in = Pattern(3001);
    // Piece sizes go 1, 4, 13, 40, 121, 364, 1093, 3280; the pieces start at 0, 1, 5, 18, 58, 179,
    // 543 and 1636, and the last is cut to 1365 so that they end exactly at 3001.
    for (size_t at = 0, piece = 1; at < in.size(); at += piece, piece = piece * 3 + 1) {
        const size_t n = std::min(piece, in.size() - at);
        ASSERT_TRUE(PeerSend(socket->Peer(), std::span(in).subspan(at, n)));
        // The pauses let the connection's reads see separate arrivals instead of one merged block.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(sink->WaitFor([&](auto& s) { return s.bytes() == in.size(); }));
    EXPECT_EQ(sink->Data(), in);

    // A write larger than the socket takes at once still goes out whole.
    const auto out = Pattern(400000);
    std::vector<uint8_t> received;
    // 400000 bytes exceed the socketpair's buffer, so the reader must be draining before Write is
    // called or Write could never finish.
    std::thread reader([&] { received = PeerReceive(socket->Peer(), out.size()); });
    EXPECT_EQ(connection->Write(out), wcl::WCL_E_SUCCESS);
    reader.join();
    EXPECT_EQ(received, out);
}

TEST_F(RfcommConnectionTest, PeerClosingDisconnectsOnce) {
    Connect();
    // The device's end closes; the connection should see end of stream and report it once.
    socket->ClosePeer();
    ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.disconnects() == 1; }));
    const std::vector<uint8_t> out = {1, 2, 3};
    EXPECT_EQ(connection->Write(out), wcl::WCL_E_NOT_CONNECTED);
    // An explicit Disconnect and the destructor after a peer-side disconnect must not add a second
    // report.
    connection->Disconnect();
    connection.reset();
    EXPECT_EQ(sink->Disconnects(), 1);
}

TEST_F(RfcommConnectionTest, DisconnectDuringAReadStopsDeliveries) {
    Connect();
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        const auto chunk = Pattern(700);
        // The flood ends when the test says stop or when a send fails because the connection
        // closed its end.
        while (!stop && PeerSend(socket->Peer(), chunk)) {
        }
    });
    // More than 5000 bytes received means reads are under way, so the Disconnect lands in the
    // middle of delivery.
    ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.bytes() > 5000; }));
    connection->Disconnect();
    ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.disconnects() == 1; }));
    stop = true;
    flood.join();
    connection.reset();
    EXPECT_EQ(sink->Disconnects(), 1);
    // Once the disconnect is reported, no bytes may follow it.
    EXPECT_FALSE(sink->DataAfterDisconnect());
}

TEST_F(RfcommConnectionTest, FailedConnectReportsItsCause) {
    struct Case {
        const char* name;
        int openResult;
        int lookupResult;
        int connectResult;  // -EINPROGRESS: the connect ends later with `pending`
        int pending;
        bool secure;
        int expected;
    };
    const Case cases[] = {
        {"kernel without Bluetooth", -EAFNOSUPPORT, 0, 0, 0, true, wcl::WCL_E_NOT_SUPPORTED},
        // The kernel's answer when the link's security step failed: the
        // device refused the key or the PIN.
        {"pairing refused", 0, 0, -EINPROGRESS, ECONNREFUSED, true,
         wcl::WCL_E_AUTHENTICATION_FAILED},
        {"authentication failed on the ACL link", 0, 0, -EACCES, 0, true,
         wcl::WCL_E_AUTHENTICATION_FAILED},
        {"refused, no security asked", 0, 0, -EINPROGRESS, ECONNREFUSED, false,
         wcl::WCL_E_CONNECT_FAILED},
        {"no answer in time", 0, 0, -ETIMEDOUT, 0, true, wcl::WCL_E_CONNECT_TIMEOUT},
        {"device out of range", 0, 0, -EHOSTDOWN, 0, true, wcl::WCL_E_CONNECT_FAILED},
        {"device out of range, found while connecting", 0, 0, -EINPROGRESS, EHOSTDOWN, true,
         wcl::WCL_E_CONNECT_FAILED},
        {"page time-out while connecting", 0, 0, -EINPROGRESS, ETIMEDOUT, true,
         wcl::WCL_E_CONNECT_TIMEOUT},
        {"no serial-port service", 0, -ENOENT, 0, 0, true, wcl::WCL_E_CONNECT_FAILED},
        {"SDP server unreachable", 0, -EHOSTUNREACH, 0, 0, true, wcl::WCL_E_CONNECT_FAILED},
    };
    for (const auto& c : cases) {
        socket = std::make_shared<PairSocket>();
        sink = std::make_shared<LinkRecorder>();
        socket->openResult = c.openResult;
        socket->lookup = [r = c.lookupResult] { return r; };
        socket->connect = [r = c.connectResult] { return r; };
        socket->pendingError = [e = c.pending] { return e; };
        // Security decides the meaning of ECONNREFUSED: with encryption and authentication it
        // counts as a failed authentication, without them as a plain connect failure.
        params.encryption = params.authentication = c.secure;
        Start();
        ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.results() == 1; })) << c.name;
        EXPECT_EQ(sink->Results(), std::vector<int>{c.expected}) << c.name;
        // A failed connect leaves the connection unusable for writes.
        EXPECT_EQ(connection->Write(std::vector<uint8_t>{1}), wcl::WCL_E_NOT_CONNECTED) << c.name;
        connection.reset();
        // A failed connect is reported only as a result; it never counts as a disconnect, not even
        // on destruction.
        EXPECT_EQ(sink->Disconnects(), 0) << c.name;
    }
}

TEST_F(RfcommConnectionTest, ConnectThatNeverCompletesEndsByTimeOutOrDisconnect) {
    struct Case {
        const char* name;
        bool lookupBlocks;  // stuck in the channel look-up, else in the RFCOMM connect
        bool disconnect;    // else the time-out ends it
    };
    const Case cases[] = {
        {"look-up, time-out", true, false},
        {"look-up, disconnect", true, true},
        {"connect, time-out", false, false},
        {"connect, disconnect", false, true},
    };
    for (const auto& c : cases) {
        socket = std::make_shared<PairSocket>();
        sink = std::make_shared<LinkRecorder>();
        socket->lookupBlocks = c.lookupBlocks;
        // Open hands out a pipe's read end, which never polls writable, so an RFCOMM connect that
        // returned -EINPROGRESS stays pending.
        socket->neverCompletes = true;
        socket->connect = [] { return -EINPROGRESS; };
        // 60 s lies beyond the test's waits, so in the disconnect cases only Disconnect can end
        // the attempt; 300 ms lets the time-out end it in the others.
        params.timeoutMs = c.disconnect ? 60000 : 300;
        Start();
        if (c.disconnect) {
            // Under way in the phase that never ends; then cancelled.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Waits until the worker has entered the phase that never ends, then 50 ms more so
            // that it is waiting in it.
            while ((c.lookupBlocks ? socket->lookups.load() : socket->connects.load()) == 0 &&
                   std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto asked = std::chrono::steady_clock::now();
            connection->Disconnect();
            ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.disconnects() == 1; })) << c.name;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - asked)
                                .count();
            // The delay is printed as a figure only; no upper bound is asserted.
            std::printf("[ figure ] %s: connection ended %lld ms after Disconnect()\n", c.name,
                        static_cast<long long>(ms));
            // A cancelled connect reports only the disconnect, never a result.
            EXPECT_TRUE(sink->Results().empty()) << c.name;
        } else {
            ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.results() == 1; })) << c.name;
            EXPECT_EQ(sink->Results(), std::vector<int>{wcl::WCL_E_CONNECT_TIMEOUT}) << c.name;
        }
        // Stuck in the look-up, the worker never reaches Connect.
        EXPECT_EQ(socket->connects.load(), c.lookupBlocks ? 0 : 1) << c.name;
        connection.reset();
    }
}

TEST_F(RfcommConnectionTest, SdpAnswerThatNeverComesEndsByTimeOutOrDisconnect) {
    // The real SDP session, with a device whose SDP server never answers.
    for (const bool disconnect : {false, true}) {
        socket = std::make_shared<PairSocket>();
        sink = std::make_shared<LinkRecorder>();
        auto servers = std::make_shared<std::vector<int>>();
        std::mutex serversMutex;
        socket->makeLookup = [servers,
                              &serversMutex]() -> std::unique_ptr<wcl::bluez::ChannelLookup> {
            int fds[2] = {-1, -1};
            // Our end becomes the SDP session; the other end plays the device's SDP server, which
            // reads the request and never answers.
            if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
                return nullptr;
            }
            {
                std::lock_guard lock(serversMutex);
                // The worker thread calls makeLookup while the test thread polls `servers`, hence
                // the mutex.
                servers->push_back(fds[1]);
            }
            uuid_t service{};
            wcl::bluez::RfcommSocket::SearchUuid("", service);
            return std::make_unique<wcl::bluez::SdpLookup>(sdp_create(fds[0], 0), service);
        };
        params.timeoutMs = disconnect ? 60000 : 300;
        Start();
        if (disconnect) {
            // The request is out and the answer awaited; then cancelled.
            int server = -1;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (server < 0 && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::lock_guard lock(serversMutex);
                server = servers->empty() ? -1 : servers->front();
            }
            ASSERT_GE(server, 0);
            pollfd request{server, POLLIN, 0};
            // The server end turning readable means the SDP request went out, so the Disconnect
            // lands while the answer is awaited.
            ASSERT_EQ(poll(&request, 1, 5000), 1);
            const auto asked = std::chrono::steady_clock::now();
            connection->Disconnect();
            ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.disconnects() == 1; }));
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - asked)
                                .count();
            std::printf(
                "[ figure ] cancel while the device's SDP answer is awaited: ended %lld "
                "ms after Disconnect()\n",
                static_cast<long long>(ms));
            EXPECT_TRUE(sink->Results().empty());
        } else {
            ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.results() == 1; }));
            EXPECT_EQ(sink->Results(), std::vector<int>{wcl::WCL_E_CONNECT_TIMEOUT});
        }
        // Without an SDP answer no channel is known, so the RFCOMM connect is never tried.
        EXPECT_EQ(socket->connects.load(), 0);
        connection.reset();
        // The server ends are closed only after the connection and its session are gone.
        for (int fd : *servers) {
            close(fd);
        }
    }
}

TEST_F(RfcommConnectionTest, BusyAdapterIsAskedAgainWithoutSpinning) {
    // The adapter stays busy with the device: the look-up is retried now and
    // then until the connect's time-out, not in a tight loop.
    socket->lookup = [] { return -EBUSY; };
    params.timeoutMs = 500;
    Start();
    ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.results() == 1; }));
    EXPECT_EQ(sink->Results(), std::vector<int>{wcl::WCL_E_CONNECT_TIMEOUT});
    // At least 2 look-ups shows the busy adapter was asked again; at most 20 in 500 ms shows the
    // retries are spaced, not a tight loop.
    EXPECT_GE(socket->lookups.load(), 2);
    EXPECT_LE(socket->lookups.load(), 20);

    // Busy once, then free: the look-up and the connect go through.
    socket = std::make_shared<PairSocket>();
    sink = std::make_shared<LinkRecorder>();
    auto busy = std::make_shared<std::atomic<int>>(1);
    // fetch_sub returns 1 on the first call (busy) and 0 or less after (free), so exactly 2
    // look-ups are expected.
    socket->lookup = [busy] { return busy->fetch_sub(1) > 0 ? -EBUSY : 0; };
    params.timeoutMs = 5000;
    Connect();
    EXPECT_EQ(socket->lookups.load(), 2);
}

TEST_F(RfcommConnectionTest, SignalsNeitherCancelNorFailAConnect) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART, each signal interrupts the worker's poll() with EINTR, which the
    // connection must neither take as a failure nor as a cancel.
    action.sa_flags = 0;  // no SA_RESTART: poll() returns EINTR
    struct sigaction old {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
    for (const bool inLookup : {true, false}) {
        socket = std::make_shared<PairSocket>();
        sink = std::make_shared<LinkRecorder>();
        socket->lookupBlocks = inLookup;
        socket->neverCompletes = true;
        socket->connect = [] { return -EINPROGRESS; };
        params.timeoutMs = 600;
        Start();
        pthread_t worker{};
        // The worker's thread id is known only once it has entered StartLookup or Connect.
        while (!socket->Worker(worker)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        while (sink->Results().empty() && sink->Disconnects() == 0) {
            // Signals keep coming every 20 ms until the attempt ends, so EINTR reaches whichever
            // wait is under way.
            pthread_kill(worker, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Only the 600 ms time-out may end the attempt.
        EXPECT_EQ(sink->Results(), std::vector<int>{wcl::WCL_E_CONNECT_TIMEOUT})
            << (inLookup ? "look-up" : "connect");
        EXPECT_EQ(sink->Disconnects(), 0);
        connection.reset();
    }
    // Puts back the old SIGUSR1 handling so that later tests are not affected.
    sigaction(SIGUSR1, &old, nullptr);
}

// The pairing side as a connection sees it, written down.
class RecordingPairing final : public wcl::bluez::LinkPairing {
public:
    explicit RecordingPairing(bool bonded) : bonded_(bonded) {}
    void ConnectStarts(int, const std::string& address) override { Note("starts " + address); }
    void ConnectEnds(int, const std::string& address) override { Note("ends " + address); }
    // The connection's worker thread asks this, hence the lock.
    bool Bonded(int, const std::string&) override {
        std::lock_guard lock(mutex_);
        return bonded_;
    }
    // Clears the bond, so that a second refusal after a retry is not taken for a stale bond again.
    void ForgetBond(int, const std::string& address) override {
        Note("forget " + address);
        std::lock_guard lock(mutex_);
        bonded_ = false;
    }
    std::vector<std::string> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void Note(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::mutex mutex_;
    bool bonded_;
    std::vector<std::string> calls_;
};

TEST_F(RfcommConnectionTest, BondTheDeviceLostIsRemovedAndTheConnectTriedOnceMore) {
    constexpr const char* kAddress = "00:1A:7D:DA:71:10";
    const std::string starts = std::string("starts ") + kAddress;
    const std::string ends = std::string("ends ") + kAddress;
    const std::string forget = std::string("forget ") + kAddress;
    struct Case {
        const char* name;
        bool bonded;
        std::vector<int> pending;  // each attempt's end, in turn
        int expected;
        int attempts;
        bool forgets;
    };
    const std::vector<Case> cases = {
        {"stale bond, pairs anew", true, {ECONNREFUSED, 0}, wcl::WCL_E_SUCCESS, 2, true},
        {"stale bond, refused again",
         true,
         {ECONNREFUSED, ECONNREFUSED},
         wcl::WCL_E_AUTHENTICATION_FAILED,
         2,
         true},
        {"no bond: a wrong PIN is no stale bond",
         false,
         {ECONNREFUSED},
         wcl::WCL_E_AUTHENTICATION_FAILED,
         1,
         false},
        {"bonded, out of range", true, {EHOSTDOWN}, wcl::WCL_E_CONNECT_FAILED, 1, false},
        {"bonded, connects", true, {0}, wcl::WCL_E_SUCCESS, 1, false},
    };
    for (const auto& c : cases) {
        socket = std::make_shared<PairSocket>();
        sink = std::make_shared<LinkRecorder>();
        auto pairing = std::make_shared<RecordingPairing>(c.bonded);
        socket->connect = [] { return -EINPROGRESS; };
        auto attempt = std::make_shared<std::atomic<size_t>>(0);
        // Attempt i ends with pending[i]; any attempt beyond the list ends with EIO. In the first
        // case, attempt 0 is refused with a bond present, the bond is forgotten, and attempt 1
        // succeeds, giving 2 connects.
        socket->pendingError = [attempt, pending = c.pending] {
            const size_t i = attempt->fetch_add(1);
            return i < pending.size() ? pending[i] : EIO;
        };
        params.address = kAddress;
        params.encryption = params.authentication = true;
        // The fifth argument gives the connection the pairing side to tell, ask and forget bonds.
        connection = std::make_unique<RfcommConnection>(socket, params, "", sink, pairing);
        ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.results() == 1; })) << c.name;
        EXPECT_EQ(sink->Results(), std::vector<int>{c.expected}) << c.name;
        EXPECT_EQ(socket->connects.load(), c.attempts) << c.name;
        // The agent answers for the device until the connect's result.
        const std::vector<std::string> calls = c.forgets
                                                   ? std::vector<std::string>{starts, forget, ends}
                                                   : std::vector<std::string>{starts, ends};
        // The order matters: ConnectStarts first, ForgetBond between the attempts, ConnectEnds
        // last.
        EXPECT_EQ(pairing->Calls(), calls) << c.name;
        connection.reset();
    }
}

TEST_F(RfcommConnectionTest, DisconnectWhileConnectingEndsWithoutConnecting) {
    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<void> entered;
    // Blocks the worker inside Connect until the test releases it, and signals when it has
    // entered.
    socket->connect = [&entered, released] {
        entered.set_value();
        released.wait();
        return 0;
    };
    auto inConnect = entered.get_future();
    Start();
    ASSERT_EQ(inConnect.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The release comes only after Disconnect returns, so Disconnect must not wait for the blocked
    // Connect, or the test would hang.
    connection->Disconnect();
    release.set_value();
    ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.disconnects() == 1; }));
    connection.reset();
    // Even though Connect then succeeds, the cancelled attempt reports no result, only the
    // disconnect.
    EXPECT_TRUE(sink->Results().empty());
}

// The device end of the pair played by an emulated luminaire: gathers
// request frames and answers each, as the firmware would over the air.
class PairLuminaire {
public:
    // The thread starts in the initializer; luminaire_ and stop_ are declared before thread_, so
    // both are ready before Serve runs.
    PairLuminaire(std::shared_ptr<sim::EmulatedLuminaire> luminaire, int fd)
        : luminaire_(std::move(luminaire)), thread_([this, fd] { Serve(fd); }) {}
    // Serve checks stop_ at least every 20 ms, so the join returns soon after.
    ~PairLuminaire() {
        stop_ = true;
        thread_.join();
    }

private:
    void Serve(int fd) {
        lnk::FrameCodec gatherer;
        uint8_t buffer[512];
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) {
                continue;
            }
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            // After the far end closes, recv keeps returning 0 and the loop goes on until stop_ is
            // set.
            if (n <= 0) {
                continue;  // disconnected: wait for the test to stop us
            }
            for (ssize_t i = 0; i < n; ++i) {
                // Bytes are fed one at a time; true means a whole frame has just been gathered.
                if (!gatherer.GatherAny(buffer[i])) {
                    continue;
                }
                const auto request = gatherer.Result();
                // A request without an answer, or an answer that fails to encode, sends nothing
                // back; a reply carries the request's sequence number.
                if (const auto answer = luminaire_->Handle(request.message)) {
                    if (const auto frame =
                            lnk::FrameCodec::Encode(answer->Bytes(), request.sequence)) {
                        PeerSend(fd, *frame);
                    }
                }
            }
        }
    }

    std::shared_ptr<sim::EmulatedLuminaire> luminaire_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Radio world of one device at the far end of a socketpair; only
// connecting is real, the rest is not needed by a luminaire's link.
class PairBackend final : public testing_support::ConnectOnlyBackend {
public:
    explicit PairBackend(std::shared_ptr<PairSocket> socket) : socket_(std::move(socket)) {}
    int Connect(const wcl::ConnectParams& params, std::shared_ptr<wcl::ConnectionSink> sink,
                std::unique_ptr<wcl::Connection>& connection) override {
        // The connection's first Open takes the first socketpair's end, whose peer is the fd
        // PairLuminaire serves.
        connection = std::make_unique<RfcommConnection>(socket_, params, "", std::move(sink));
        return wcl::WCL_E_SUCCESS;
    }

private:
    std::shared_ptr<PairSocket> socket_;
};

TEST(RfcommLink, CommandExchangeWithAnEmulatedLuminaire) {
    auto emu = std::make_shared<sim::EmulatedLuminaire>("00:1A:7D:DA:71:10", "Lamp RFCOMM");
    // The expected version text below follows from this identity.
    emu->SetIdentity({"Z4EV", 4, 1, 2, false});
    emu->SetHandler('e', [](const lnk::Message&) {
        return sim::EmulatedLuminaire::Reply{0, {0x10, 0x02, 0x03}};
    });
    auto socket = std::make_shared<PairSocket>();
    // Peer() is taken before any Open, so it is the first pair's device end, matching what
    // PairBackend's connection gets.
    PairLuminaire device(emu, socket->Peer());
    // Installed for the whole process and removed again at the end, so CCommunicationLuminaire
    // connects through PairBackend.
    wcl::Backends::Install(std::make_shared<PairBackend>(socket));

    app::ScriptedMessageBoxes boxes;
    lnk::QueuedAnswerSink answers;
    {
        lnk::CCommunicationLuminaire lum(wcl::CwclBluetoothRadio(0, 0), emu->Address(), &answers,
                                         &boxes);
        ASSERT_TRUE(lum.StartThread());
        ASSERT_TRUE(lum.ConnectLuminaire(nullptr));
        EXPECT_EQ(lum.VersionText(), "4.01.02");
        lnk::Message answer;
        ASSERT_TRUE(lum.Request(lnk::Message::Request('e'), answer, lnk::kReportErrors));
        EXPECT_EQ(answer, lnk::Message::Answer('e', 0, {0x10, 0x02, 0x03}));
        lum.DisconnectLuminaire(nullptr);
    }
    wcl::Backends::Install(nullptr);
    // No message box shown means no error was reported to the user during the exchange.
    EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
