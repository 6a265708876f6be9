/*
 * Emulates a Bluetooth backend whose every callback runs on the scheduler's single thread.
 * Registered devices answer discovery, name and class queries only while in range, and Connect
 * builds a Link whose shared State carries the phase, fault dice and frame gatherer. Requests and
 * answers pass through Transmit, which queues bytes on an AdapterShare when throughput is limited
 * and releases each callback once its packet ends. A connect first reserves a page slot, then
 * waits for the luminaire's delay, then may ask the registered authenticator for a passkey or PIN.
 * mutex_ guards devices and accounting, while adapterMutex_ separately guards the adapter and
 * pending transfers.
 */
#include "sim/SimAir.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "link/FrameCodec.h"
#include "sim/FloodBytes.h"
#include "wcl/WclResult.h"

namespace sim {

using wcl::WCL_E_SUCCESS;

// One connection between a client and an emulated luminaire. Its state is
// shared with the tasks on the air's thread, which may outlive the object.
class SimAir::Link final : public wcl::Connection {
public:
    // Connecting until finish decides, Connected while answers flow, then Closed for good; the
    // tasks check the phase under State::mutex before reaching the sink.
    enum class Phase { Connecting, Connected, Closed };
    // Shared by the Link and every task it posts, so queued tasks can still read it after the Link
    // is destroyed.
    struct State {
        std::mutex mutex;
        Phase phase = Phase::Connecting;
        std::shared_ptr<wcl::ConnectionSink> sink;
        std::shared_ptr<EmulatedLuminaire> luminaire;
        std::string address;
        // Keeps partial frames between Writes, so a request written in pieces is still recognised
        // once complete.
        lnk::FrameCodec gatherer;
        // Seeded from the faults' seed, so a given fault set rolls the same sequence of dice.
        std::mt19937 rng;
        // The luminaire's FaultsVersion when rng was last seeded; Answer reseeds when it differs.
        uint64_t faultsVersion = 0;
        // Requests still to be answered busy in the current storm.
        int busyStormLeft = 0;
    };

    Link(std::shared_ptr<SimAir> air, std::shared_ptr<State> state)
        : air_(std::move(air)), state_(std::move(state)) {}

    // Marking Closed stops queued deliveries, floods and a pending connect result from reaching
    // the sink; openLinks_ drops exactly once, since Close and finish also only decrement when
    // leaving a phase other than Closed.
    ~Link() override {
        // The client is gone; close quietly.
        std::lock_guard lock(state_->mutex);
        if (state_->phase != Phase::Closed) {
            state_->phase = Phase::Closed;
            air_->LinkOpened(-1);
        }
    }

    // Refuses unless Connected, copies the bytes so the caller's span may go away, and stamps the
    // write time that RecordDelivery later measures the round trip from. On the air's thread the
    // request is first charged to the adapter by size, then fed to the gatherer.
    int Write(std::span<const uint8_t> bytes) override {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->phase != Phase::Connected) {
                return wcl::WCL_E_NOT_CONNECTED;
            }
        }
        air_->scheduler_.Post([air = air_.get(), state = state_,
                               bytes = std::vector<uint8_t>(bytes.begin(), bytes.end()),
                               written = std::chrono::steady_clock::now()] {
            // The request reaches the luminaire once it has crossed the adapter.
            air->Transmit(state->address, bytes.size(), [air, state, bytes, written] {
                for (uint8_t b : bytes) {
                    // Several frames in one write are answered in order, each with its own
                    // sequence number.
                    if (state->gatherer.GatherAny(b)) {
                        const auto frame = state->gatherer.Result();
                        Answer(*air, state, frame.sequence, frame.message, written);
                    }
                }
            });
        });
        return WCL_E_SUCCESS;
    }

    // Posted so OnDisconnected arrives on the air's thread like the link's other sink callbacks.
    void Disconnect() override {
        air_->scheduler_.Post([air = air_.get(), state = state_] { Close(*air, state); });
    }

    // Only the first caller to leave a non-Closed phase decrements openLinks_ and notifies. The
    // sink is called outside the state lock, so it may call back into the link.
    static void Close(SimAir& air, const std::shared_ptr<State>& state) {
        std::shared_ptr<wcl::ConnectionSink> sink;
        {
            std::lock_guard lock(state->mutex);
            if (state->phase == Phase::Closed) {
                return;
            }
            state->phase = Phase::Closed;
            sink = state->sink;
        }
        air.LinkOpened(-1);
        sink->OnDisconnected();
    }

private:
    // Runs on the air's thread: the luminaire answers, the link may spoil it.
    static void Answer(SimAir& air, const std::shared_ptr<State>& state, uint8_t sequence,
                       const lnk::Message& request, std::chrono::steady_clock::time_point written) {
        // Range is checked on each request, so after SetRange a live link drops the next time it
        // is used.
        if (!air.InRange(state->address)) {
            Close(air, state);  // walked out of range: the link is lost
            return;
        }
        const uint64_t version = state->luminaire->FaultsVersion();
        const LinkFaults faults = state->luminaire->Faults();
        std::optional<lnk::Message> answer;
        {
            std::lock_guard lock(state->mutex);
            if (state->phase != Phase::Connected) {
                return;
            }
            if (version != state->faultsVersion) {
                // New faults: replay them from their own seed.
                state->faultsVersion = version;
                state->rng.seed(faults.seed);
                state->busyStormLeft = 0;
            }
            // Dice are drawn in a fixed order (disconnect, storm, then drop, corrupt, noise,
            // split), each only when its probability is positive, so which faults are enabled
            // changes the outcomes a seed gives.
            std::uniform_real_distribution<double> chance(0.0, 1.0);
            if (faults.disconnect > 0 && chance(state->rng) < faults.disconnect) {
                // The request is swallowed and the link closes after the configured latency,
                // converted from ms to µs.
                air.scheduler_.PostIn(faults.latencyMs * 1000LL,
                                      [&air, state] { Close(air, state); });
                return;
            }
            // A storm starts only when none is running; with busyStormLength 3 this request and
            // the next two get busy answers without reaching the luminaire.
            if (state->busyStormLeft == 0 && faults.busyStorm > 0 &&
                chance(state->rng) < faults.busyStorm) {
                state->busyStormLeft = faults.busyStormLength;
            }
            if (state->busyStormLeft > 0) {
                --state->busyStormLeft;
                answer = lnk::Message::Answer(request.Command(), lnk::kFlagBusy);
            }
        }
        // Handle runs outside the state lock; an empty result means the luminaire stays silent and
        // nothing is sent.
        if (!answer) {
            answer = state->luminaire->Handle(request);
        }
        if (!answer) {
            return;
        }
        // A pending flood replaces the answer: FloodBlock bytes go straight to the sink for
        // floodMs milliseconds, bypassing latency and the adapter.
        if (const int floodMs = state->luminaire->TakeFloodMs(); floodMs > 0) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(floodMs);
            Flood(air, state, FloodBlock(faults.floodFrames), end);
            return;
        }
        // Framed with the request's sequence number; if encoding fails, nothing is sent.
        auto frame = lnk::FrameCodec::Encode(answer->Bytes(), sequence);
        if (!frame) {
            return;
        }
        std::vector<std::vector<uint8_t>> deliveries;
        {
            std::lock_guard lock(state->mutex);
            std::uniform_real_distribution<double> chance(0.0, 1.0);
            if (faults.dropAnswer > 0 && chance(state->rng) < faults.dropAnswer) {
                return;
            }
            if (faults.corruptByte > 0 && chance(state->rng) < faults.corruptByte) {
                // The flipped byte lies in positions 1 to size-2, leaving the first and last
                // intact; a 10-byte frame flips one of bytes 1 to 8.
                std::uniform_int_distribution<size_t> pos(1, frame->size() - 2);
                (*frame)[pos(state->rng)] ^= 0x5A;
            }
            // Inserted after any corruption, so the corrupted position counts from the frame's own
            // start.
            if (faults.noiseBeforeStx > 0 && chance(state->rng) < faults.noiseBeforeStx) {
                const std::vector<uint8_t> noise{0x55, 0x03, 0x10, 0xAA, 0x03};
                frame->insert(frame->begin(), noise.begin(), noise.end());
            }
            // The cut lies in 1 to size-1, so both pieces are non-empty; a 12-byte frame cut at 5
            // arrives as 5 then 7 bytes. The size includes any noise added above.
            if (faults.splitAnswer > 0 && chance(state->rng) < faults.splitAnswer &&
                frame->size() > 2) {
                std::uniform_int_distribution<size_t> cut(1, frame->size() - 1);
                const size_t at = cut(state->rng);
                deliveries.emplace_back(frame->begin(), frame->begin() + at);
                deliveries.emplace_back(frame->begin() + at, frame->end());
            } else {
                deliveries.push_back(std::move(*frame));
            }
        }
        // due is fixed before the adapter hop, so time spent queued on the adapter shows up as
        // lateness. Only the last piece records, so a split answer counts once and its round trip
        // runs to its final byte.
        int64_t delayUs = faults.latencyMs * 1000LL;
        const auto now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < deliveries.size(); ++i) {
            const bool last = i + 1 == deliveries.size();
            const auto due = now + std::chrono::microseconds(delayUs);
            const size_t size = deliveries[i].size();
            // The phase is checked again at delivery, so a link closed meanwhile gets nothing;
            // OnData runs outside the lock.
            auto deliver = [&air, state, piece = std::move(deliveries[i]), last, written,
                            due]() mutable {
                std::shared_ptr<wcl::ConnectionSink> sink;
                {
                    std::lock_guard lock(state->mutex);
                    if (state->phase != Phase::Connected) {
                        return;
                    }
                    sink = state->sink;
                }
                if (last) {
                    air.RecordDelivery(written, due);
                }
                sink->OnData(std::move(piece));
            };
            // The answer leaves the luminaire after the latency, then crosses the adapter.
            air.scheduler_.PostIn(delayUs,
                                  [&air, state, deliver = std::move(deliver), size]() mutable {
                                      air.Transmit(state->address, size, std::move(deliver));
                                  });
            delayUs += 2000;  // later pieces trail by a couple of milliseconds
        }
    }

    // Sends blocks each millisecond until `end` or until the link closes.
    static void Flood(SimAir& air, const std::shared_ptr<State>& state, std::vector<uint8_t> block,
                      std::chrono::steady_clock::time_point end) {
        // Stops silently once the link leaves Connected or end has passed. Otherwise it sends
        // kFloodBlocksPerMs copies and reposts itself 1000 µs later, so a 50 ms flood runs about
        // 50 rounds, fewer if the scheduler runs late.
        std::shared_ptr<wcl::ConnectionSink> sink;
        {
            std::lock_guard lock(state->mutex);
            if (state->phase != Phase::Connected) {
                return;
            }
            sink = state->sink;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return;
        }
        for (int i = 0; i < kFloodBlocksPerMs; ++i) {
            sink->OnData(block);
        }
        air.scheduler_.PostIn(1000, [&air, state, block = std::move(block), end]() mutable {
            Flood(air, state, std::move(block), end);
        });
    }

    // Keeps the air alive while the client holds the connection, so the destructor's LinkOpened
    // call still has an air to reach.
    std::shared_ptr<SimAir> air_;
    std::shared_ptr<State> state_;
};

SimAir::SimAir() = default;

// now is read before locking, so waiting on the mutex is not counted. These are sums; divide by
// answers for means.
void SimAir::RecordDelivery(std::chrono::steady_clock::time_point written,
                            std::chrono::steady_clock::time_point due) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    ++delivered_.answers;
    delivered_.roundTripUs += std::chrono::duration<double, std::micro>(now - written).count();
    delivered_.lateUs += std::chrono::duration<double, std::micro>(now - due).count();
}

SimAir::DeliveryFigures SimAir::Deliveries() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

void SimAir::ResetDeliveries() {
    std::lock_guard lock(mutex_);
    delivered_ = {};
}

SimAir::~SimAir() = default;

// Radio ids are 0, 1, 2... in call order; the argument becomes the second field of RadioInfo.
void SimAir::AddRadio(int api) {
    std::lock_guard lock(mutex_);
    radios_.push_back({static_cast<int>(radios_.size()), api});
}

// The returned reference points into the heap object the device list shares, so it survives later
// growth of devices_. The position is the number of devices added before, which SetRange uses.
EmulatedLuminaire& SimAir::AddLuminaire(const std::string& address, const std::string& name) {
    auto luminaire = std::make_shared<EmulatedLuminaire>(address, name);
    std::lock_guard lock(mutex_);
    devices_.push_back({address, name, 0, luminaire, false, static_cast<int>(devices_.size())});
    return *luminaire;
}

// With a null luminaire, such a device can be discovered and named, but Connect fails.
void SimAir::AddDevice(const std::string& address, const std::string& name,
                       uint32_t classOfDevice) {
    std::lock_guard lock(mutex_);
    devices_.push_back(
        {address, name, classOfDevice, nullptr, false, static_cast<int>(devices_.size())});
}

// Caller holds mutex_. The first match wins, so a duplicate address shadows later entries; the
// pointer is invalidated by the next push_back.
SimAir::Device* SimAir::FindDevice(const std::string& address) {
    for (auto& device : devices_) {
        if (device.address == address) {
            return &device;
        }
    }
    return nullptr;
}

EmulatedLuminaire* SimAir::Find(const std::string& address) {
    std::lock_guard lock(mutex_);
    Device* device = FindDevice(address);
    return device ? device->luminaire.get() : nullptr;
}

void SimAir::SetProblem(std::string problem) {
    std::lock_guard lock(mutex_);
    problem_ = std::move(problem);
}

std::string SimAir::Problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

void SimAir::SetDiscoveryMs(int ms) {
    std::lock_guard lock(mutex_);
    discoveryMs_ = ms;
}

namespace {

// NowUs and AtUs convert both ways between steady-clock time points and plain microsecond counts,
// so page and packet times can be stored as integers and scheduled with PostAt.
int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::chrono::steady_clock::time_point AtUs(int64_t us) {
    return std::chrono::steady_clock::time_point(std::chrono::microseconds(us));
}

}  // namespace

// A negative value clamps to 0, which turns paging off.
void SimAir::SetPageMs(int ms) {
    std::lock_guard lock(mutex_);
    pageMs_ = ms > 0 ? ms : 0;
}

// A new AdapterShare replaces the old one, so earlier link figures are lost.
bool SimAir::SetThroughput(double bytesPerSecond) {
    std::lock_guard lock(adapterMutex_);
    if (!transfers_.empty()) {
        return false;  // bytes under way would be lost
    }
    if (bytesPerSecond > 0) {
        adapter_ = std::make_unique<AdapterShare>(bytesPerSecond);
    } else {
        adapter_.reset();
    }
    return true;
}

void SimAir::SetRange(int first, int count) {
    std::lock_guard lock(mutex_);
    rangeFirst_ = first;
    rangeCount_ = count;
}

// Caller holds mutex_. SetRange(2, 3) hears positions 2, 3 and 4: position 5 gives 5 - 2 = 3, not
// below 3.
bool SimAir::DeviceInRange(const Device& device) const {
    return rangeCount_ < 0 ||
           (device.position >= rangeFirst_ && device.position - rangeFirst_ < rangeCount_);
}

// An unknown address counts as out of range.
bool SimAir::InRange(const std::string& address) const {
    std::lock_guard lock(mutex_);
    for (const auto& device : devices_) {
        if (device.address == address) {
            return DeviceInRange(device);
        }
    }
    return false;
}

int64_t SimAir::ReservePage() {
    // Posted under the lock so that one page's end is queued before the
    // next page's start, which is due at the same moment.
    std::lock_guard lock(mutex_);
    // With paging off, the connect waits only for the luminaire's own delay.
    if (pageMs_ == 0) {
        return 0;
    }
    const int64_t now = NowUs();
    // Pages are booked back to back: with pageMs_ 20, three connects at once start at 0, 20000 and
    // 40000 µs from now and return 20000, 40000 and 60000.
    const int64_t start = std::max(now, pageFreeUs_);
    const int64_t end = start + pageMs_ * 1000LL;
    pageFreeUs_ = end;
    scheduler_.PostAt(AtUs(start), [this, start] {
        std::lock_guard lock(mutex_);
        // True only for the first page ever to start. With back-to-back pages, mostAtOnce stays 1.
        if (pageFigures_.pages == 0 && pagesOnAir_ == 0 && pageFigures_.firstStartUs == 0) {
            pageFigures_.firstStartUs = start;
        }
        ++pagesOnAir_;
        pageFigures_.mostAtOnce = std::max(pageFigures_.mostAtOnce, pagesOnAir_);
    });
    scheduler_.PostAt(AtUs(end), [this, end] {
        std::lock_guard lock(mutex_);
        --pagesOnAir_;
        ++pageFigures_.pages;
        pageFigures_.lastEndUs = end;
    });
    return end - now;
}

SimAir::PageFigures SimAir::Pages() const {
    std::lock_guard lock(mutex_);
    return pageFigures_;
}

// Unlimited throughput reports empty figures.
AdapterShare::LinkFigures SimAir::Throughput(const std::string& address) const {
    std::lock_guard lock(adapterMutex_);
    return adapter_ ? adapter_->Figures(address) : AdapterShare::LinkFigures{};
}

int SimAir::MostLinksSharing() const {
    std::lock_guard lock(adapterMutex_);
    return adapter_ ? adapter_->MostLinksSharing() : 0;
}

// Each transfer gets a fresh id that maps to its callback. When Queue returns true, a packet
// starts at once and its end is scheduled; otherwise the callback waits in transfers_ until a
// later PacketEnded finishes its id.
void SimAir::Transmit(const std::string& link, size_t bytes, std::function<void()> done) {
    {
        std::lock_guard lock(adapterMutex_);
        if (adapter_) {
            const uint64_t id = ++nextTransfer_;
            transfers_.emplace(id, std::move(done));
            if (adapter_->Queue(link, bytes, NowUs(), id)) {
                PumpAdapter(adapter_->StartPacket(NowUs()));
            }
            return;
        }
    }
    // Runs with no lock held, on the caller's thread.
    done();  // unlimited: at once, as the air has always been
}

// Under adapterMutex_: the packet on the air ends at `end`.
void SimAir::PumpAdapter(std::optional<int64_t> end) {
    // An empty end means no packet started, so the chain of PacketEnded tasks stops until Queue
    // returns true again.
    if (end) {
        scheduler_.PostAt(AtUs(*end), [this] { PacketEnded(); });
    }
}

// Collects the callbacks of finished transfers and starts the next packet under adapterMutex_,
// then runs the callbacks unlocked, since they call Transmit and take that lock again.
void SimAir::PacketEnded() {
    std::vector<std::function<void()>> done;
    {
        std::lock_guard lock(adapterMutex_);
        if (!adapter_) {
            return;
        }
        for (const uint64_t id : adapter_->FinishPacket()) {
            const auto it = transfers_.find(id);
            if (it != transfers_.end()) {
                done.push_back(std::move(it->second));
                transfers_.erase(it);
            }
        }
        // Starting from the adapter's free time rather than now keeps packets contiguous even when
        // this task runs late.
        PumpAdapter(adapter_->StartPacket(adapter_->FreeAtUs()));
    }
    for (auto& run : done) {
        run();
    }
}

bool SimAir::IsPaired(const std::string& address) const {
    std::lock_guard lock(mutex_);
    for (const auto& device : devices_) {
        if (device.address == address) {
            return device.paired;
        }
    }
    return false;
}

int SimAir::OpenConnections() const {
    std::lock_guard lock(mutex_);
    return openLinks_;
}

int SimAir::DiscoveriesStarted() const {
    std::lock_guard lock(mutex_);
    return discoveriesStarted_;
}

// Counts links from Connect until they close, including those still connecting.
void SimAir::LinkOpened(int delta) {
    std::lock_guard lock(mutex_);
    openLinks_ += delta;
}

// Caller holds mutex_.
bool SimAir::HasRadio(int radioId) const {
    for (const auto& radio : radios_) {
        if (radio.id == radioId) {
            return true;
        }
    }
    return false;
}

int SimAir::EnumRadios(std::vector<wcl::RadioInfo>& radios) {
    std::lock_guard lock(mutex_);
    radios = radios_;
    return WCL_E_SUCCESS;
}

// timeoutSec and fast are ignored; each run lasts discoveryMs_, and only one may run per radio.
int SimAir::StartDiscovery(int radioId, uint8_t /*timeoutSec*/, bool /*fast*/,
                           std::shared_ptr<wcl::DiscoverySink> sink) {
    uint64_t id = 0;
    int ms = 0;
    {
        std::lock_guard lock(mutex_);
        if (!HasRadio(radioId)) {
            return wcl::WCL_E_RADIO_NOT_FOUND;
        }
        if (discoveries_.count(radioId) != 0) {
            return wcl::WCL_E_DISCOVERY_RUNNING;
        }
        // The id tags this run, so the timeout task and a terminate task see the same id and only
        // the first completes it.
        id = ++nextDiscovery_;
        discoveries_[radioId] = {std::move(sink), id};
        ms = discoveryMs_;
        ++discoveriesStarted_;
    }
    // Tasks hold the air by plain pointer: they only run on its own thread,
    // which the air stops before anything else of it goes away.
    scheduler_.PostIn(ms * 1000LL, [this, radioId, id] { CompleteDiscovery(radioId, id); });
    return WCL_E_SUCCESS;
}

void SimAir::TerminateDiscovery(int radioId) {
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        const auto it = discoveries_.find(radioId);
        if (it == discoveries_.end()) {
            return;
        }
        id = it->second.id;
    }
    // Completion is posted, so even an early end reaches the sink from the air's thread.
    scheduler_.Post([this, radioId, id] { CompleteDiscovery(radioId, id); });
}

void SimAir::CompleteDiscovery(int radioId, uint64_t id) {
    std::shared_ptr<wcl::DiscoverySink> sink;
    std::vector<std::string> addresses;
    {
        std::lock_guard lock(mutex_);
        const auto it = discoveries_.find(radioId);
        if (it == discoveries_.end() || it->second.id != id) {
            return;  // already completed (terminated, or timed out first)
        }
        sink = std::move(it->second.sink);
        discoveries_.erase(it);
        // The list reflects the range at completion, not at start.
        for (const auto& device : devices_) {
            if (DeviceInRange(device)) {
                addresses.push_back(device.address);
            }
        }
    }
    sink->OnDiscoveryComplete(radioId, std::move(addresses));
}

int SimAir::GetClassOfDevice(int radioId, const std::string& address, uint32_t& cod) {
    std::lock_guard lock(mutex_);
    Device* device = FindDevice(address);
    if (!HasRadio(radioId) || device == nullptr || !DeviceInRange(*device)) {
        return wcl::WCL_E_DEVICE_NOT_FOUND;
    }
    // A luminaire reports its own class; other devices report the one given to AddDevice.
    cod = device->luminaire ? device->luminaire->ClassOfDevice() : device->classOfDevice;
    return WCL_E_SUCCESS;
}

int SimAir::GetName(int radioId, const std::string& address, std::string& name) {
    std::lock_guard lock(mutex_);
    Device* device = FindDevice(address);
    if (!HasRadio(radioId) || device == nullptr || !DeviceInRange(*device)) {
        return wcl::WCL_E_DEVICE_NOT_FOUND;
    }
    name = device->luminaire ? device->luminaire->Name() : device->name;
    return WCL_E_SUCCESS;
}

void SimAir::SetPaired(const std::string& address, bool paired) {
    std::lock_guard lock(mutex_);
    if (Device* device = FindDevice(address)) {
        device->paired = paired;
    }
}

int SimAir::Unpair(int radioId, const std::string& address) {
    std::lock_guard lock(mutex_);
    Device* device = FindDevice(address);
    // Unlike the queries, this works on devices out of range.
    if (!HasRadio(radioId) || device == nullptr) {
        return wcl::WCL_E_DEVICE_NOT_FOUND;
    }
    device->paired = false;
    return WCL_E_SUCCESS;
}

int SimAir::OpenAuthenticator(int radioId, std::shared_ptr<wcl::PairingSink> sink) {
    std::lock_guard lock(mutex_);
    if (!HasRadio(radioId)) {
        return wcl::WCL_E_RADIO_NOT_FOUND;
    }
    // Replaces any sink already open for that radio.
    authenticators_[radioId] = std::move(sink);
    return WCL_E_SUCCESS;
}

void SimAir::CloseAuthenticator(int radioId) {
    std::lock_guard lock(mutex_);
    authenticators_.erase(radioId);
}

std::shared_ptr<wcl::PairingSink> SimAir::Authenticator() const {
    std::lock_guard lock(mutex_);
    // Gives the sink of the lowest radio id, whatever radio the connect used.
    return authenticators_.empty() ? nullptr : authenticators_.begin()->second;
}

// Returns success as soon as the link exists; the real outcome arrives later through
// OnConnectResult, from whichever task calls finish first.
int SimAir::Connect(const wcl::ConnectParams& params, std::shared_ptr<wcl::ConnectionSink> sink,
                    std::unique_ptr<wcl::Connection>& connection) {
    std::shared_ptr<EmulatedLuminaire> luminaire;
    bool paired = false;
    {
        std::lock_guard lock(mutex_);
        Device* device = FindDevice(params.address);
        if (!HasRadio(params.radioId) || device == nullptr) {
            return wcl::WCL_E_DEVICE_NOT_FOUND;
        }
        if (!device->luminaire) {
            return wcl::WCL_E_CONNECT_FAILED;  // no serial-port service there
        }
        luminaire = device->luminaire;
        paired = device->paired;
    }
    auto state = std::make_shared<Link::State>();
    state->sink = std::move(sink);
    state->luminaire = luminaire;
    state->address = params.address;
    // State starts from the current faults, so Answer reseeds only after they change.
    state->faultsVersion = luminaire->FaultsVersion();
    state->rng.seed(luminaire->Faults().seed);
    connection = std::make_unique<Link>(shared_from_this(), state);
    LinkOpened(1);

    // Only the first call acts while still Connecting: the timeout races the attempt, and Close or
    // ~Link may have left Connecting already. Failure undoes the LinkOpened(1) above.
    auto finish = [this, state](int result) {
        std::shared_ptr<wcl::ConnectionSink> sink;
        {
            std::lock_guard lock(state->mutex);
            if (state->phase != Link::Phase::Connecting) {
                return;  // cancelled, or already decided
            }
            state->phase = result == WCL_E_SUCCESS ? Link::Phase::Connected : Link::Phase::Closed;
            sink = state->sink;
        }
        if (result == WCL_E_SUCCESS) {
            state->luminaire->CountConnect();
        } else {
            LinkOpened(-1);
        }
        sink->OnConnectResult(result);
    };
    // A connect that hears nothing in time fails.
    scheduler_.PostIn(params.timeoutMs * 1000LL, [finish] { finish(wcl::WCL_E_CONNECT_TIMEOUT); });
    // The adapter pages first (one connect at a time), then the luminaire takes its own time.
    const int64_t pageUs = ReservePage();
    // With pageMs 20, ConnectDelayMs 50 and an idle adapter, the attempt runs at about 70 ms; a
    // long page queue can push it past the timeout.
    scheduler_.PostIn(pageUs + luminaire->ConnectDelayMs() * 1000LL, [this, state, finish, paired,
                                                                      address = params.address] {
        if (!InRange(address)) {
            return;  // nobody answers the page: the connect times out
        }
        const LinkFaults f = state->luminaire->Faults();
        if (f.refuseConnect) {
            finish(wcl::WCL_E_CONNECT_FAILED);
            return;
        }
        const std::string pin = state->luminaire->Pin();
        const uint32_t passkey = state->luminaire->Passkey();
        // paired was read at Connect; IsPaired catches a pairing made since. No PIN and no passkey
        // means nothing to authenticate.
        if ((pin.empty() && passkey == 0) || paired || IsPaired(address)) {
            finish(WCL_E_SUCCESS);
            return;
        }
        const auto authenticator = Authenticator();
        if (!authenticator) {
            finish(wcl::WCL_E_AUTHENTICATION_FAILED);
            return;
        }
        // The answer comes on the authenticator's thread, maybe after the air is gone.
        std::weak_ptr<SimAir> weak = weak_from_this();
        // A passkey takes precedence over a PIN.
        if (passkey != 0) {
            authenticator->OnAuthenticationRequest(
                address, passkey, [weak, finish, passkey, address](bool accept, uint32_t echoed) {
                    const auto air = weak.lock();
                    if (!air) {
                        return;
                    }
                    // Re-posted so SetPaired and finish run on the air's thread; success needs
                    // acceptance and the same passkey echoed back.
                    air->scheduler_.Post(
                        [air = air.get(), finish, accept, echoed, passkey, address] {
                            if (accept && echoed == passkey) {
                                air->SetPaired(address, true);
                                finish(WCL_E_SUCCESS);
                            } else {
                                finish(wcl::WCL_E_AUTHENTICATION_FAILED);
                            }
                        });
                });
            return;
        }
        authenticator->OnPinRequest(address, [weak, finish, pin, address](std::string answer) {
            const auto air = weak.lock();
            if (!air) {
                return;
            }
            air->scheduler_.Post([air = air.get(), finish, pin, address, answer] {
                // Only an exact match pairs; the pairing is remembered, so later connects skip
                // authentication.
                if (answer == pin) {
                    air->SetPaired(address, true);
                    finish(WCL_E_SUCCESS);
                } else {
                    finish(wcl::WCL_E_AUTHENTICATION_FAILED);
                }
            });
        });
    });
    return WCL_E_SUCCESS;
}

}  // namespace sim
