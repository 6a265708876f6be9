#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/AdapterShare.h"
#include "sim/EmulatedLuminaire.h"
#include "sim/Scheduler.h"
#include "wcl/Backend.h"

namespace sim {

// The simulated air: radios, luminaires and other devices in range,
// discovery, pairing with a PIN, connections with latency and faults. It is
// the default Bluetooth backend of tests and of the demo.
//
//   auto air = std::make_shared<SimAir>();
//   air->AddRadio(0);
//   auto& lum = air->AddLuminaire("00:11:22:33:44:01", "Lamp 1");
//   wcl::Backends::Install(air);
class SimAir final : public wcl::Backend, public std::enable_shared_from_this<SimAir> {
public:
    SimAir();
    ~SimAir() override;

    void AddRadio(int api);
    EmulatedLuminaire& AddLuminaire(const std::string& address, const std::string& name);
    // A device that is not a luminaire (a phone, a headset ...).
    void AddDevice(const std::string& address, const std::string& name, uint32_t classOfDevice);
    EmulatedLuminaire* Find(const std::string& address);
    // What the air says when asked why no radio can be used (empty: nothing).
    void SetProblem(std::string problem);
    std::string Problem() const override;
    // How long a discovery runs before it completes on its own.
    void SetDiscoveryMs(int ms);

    // One adapter's limits, so that work spread over many links costs what
    // it would on a real one. Both are off by default.
    // Connects are paged one at a time, each taking `ms` of the adapter
    // before the luminaire's own connect delay runs.
    void SetPageMs(int ms);
    // All links share this many bytes per second, requests and answers alike
    // (0: no limit). False, and nothing changed, while bytes are on their way:
    // set the air up before using it.
    [[nodiscard]] bool SetThroughput(double bytesPerSecond);

    // Only devices at positions [first, first + count) along the street (the
    // order they were added in, from 0) can be heard: discovered, named,
    // connected; a link to one that leaves the range drops. A negative count
    // puts every device in range (the default).
    void SetRange(int first, int count);
    bool InRange(const std::string& address) const;

    // The air's own accounting of the adapter's pages and links.
    struct PageFigures {
        int pages = 0;       // pages that ended
        int mostAtOnce = 0;  // the most pages on the air together
        int64_t firstStartUs = 0;
        int64_t lastEndUs = 0;  // steady-clock microseconds
    };
    PageFigures Pages() const;
    AdapterShare::LinkFigures Throughput(const std::string& address) const;
    int MostLinksSharing() const;

    bool IsPaired(const std::string& address) const;
    int OpenConnections() const;
    int DiscoveriesStarted() const;

    // wcl::Backend
    int EnumRadios(std::vector<wcl::RadioInfo>& radios) override;
    int StartDiscovery(int radioId, uint8_t timeoutSec, bool fast,
                       std::shared_ptr<wcl::DiscoverySink> sink) override;
    void TerminateDiscovery(int radioId) override;
    int GetClassOfDevice(int radioId, const std::string& address, uint32_t& cod) override;
    int GetName(int radioId, const std::string& address, std::string& name) override;
    int Unpair(int radioId, const std::string& address) override;
    int OpenAuthenticator(int radioId, std::shared_ptr<wcl::PairingSink> sink) override;
    void CloseAuthenticator(int radioId) override;
    int Connect(const wcl::ConnectParams& params, std::shared_ptr<wcl::ConnectionSink> sink,
                std::unique_ptr<wcl::Connection>& connection) override;

    Scheduler& Air() { return scheduler_; }

    // What the air really delivered, for benchmarks that must tell the
    // program's cost from the machine's timers: answers delivered, the sum
    // of their round trips (request written to answer delivered) and how
    // late the deliveries ran against their due time.
    struct DeliveryFigures {
        uint64_t answers = 0;
        double roundTripUs = 0;
        double lateUs = 0;
    };
    DeliveryFigures Deliveries() const;
    void ResetDeliveries();

private:
    class Link;
    struct Device {
        std::string address;
        std::string name;
        uint32_t classOfDevice = 0;
        std::shared_ptr<EmulatedLuminaire> luminaire;  // null for other devices
        bool paired = false;
        int position = 0;
    };
    struct Discovery {
        std::shared_ptr<wcl::DiscoverySink> sink;
        uint64_t id = 0;
    };

    bool HasRadio(int radioId) const;
    Device* FindDevice(const std::string& address);
    void CompleteDiscovery(int radioId, uint64_t id);
    void SetPaired(const std::string& address, bool paired);
    std::shared_ptr<wcl::PairingSink> Authenticator() const;
    void LinkOpened(int delta);
    // Runs `done` once `bytes` for the link have crossed the adapter; at
    // once when throughput is unlimited. On the air's thread only.
    void Transmit(const std::string& link, size_t bytes, std::function<void()> done);
    void PumpAdapter(std::optional<int64_t> end);
    void PacketEnded();
    // The page slot of a connect asked for now: how long until it ends, in µs.
    int64_t ReservePage();
    bool DeviceInRange(const Device& device) const;
    void RecordDelivery(std::chrono::steady_clock::time_point written,
                        std::chrono::steady_clock::time_point due);

    mutable std::mutex mutex_;
    std::vector<wcl::RadioInfo> radios_;
    std::vector<Device> devices_;
    std::map<int, Discovery> discoveries_;
    std::map<int, std::shared_ptr<wcl::PairingSink>> authenticators_;
    uint64_t nextDiscovery_ = 0;
    int discoveryMs_ = 30;
    std::string problem_;
    int openLinks_ = 0;
    int discoveriesStarted_ = 0;
    DeliveryFigures delivered_;
    int pageMs_ = 0;
    int64_t pageFreeUs_ = 0;
    int pagesOnAir_ = 0;
    PageFigures pageFigures_;
    int rangeFirst_ = 0;
    int rangeCount_ = -1;
    // The adapter's shared throughput: its own lock, taken alone.
    mutable std::mutex adapterMutex_;
    std::unique_ptr<AdapterShare> adapter_;
    std::map<uint64_t, std::function<void()>> transfers_;
    uint64_t nextTransfer_ = 0;
    // Last: its thread stops before the state above goes away.
    Scheduler scheduler_;
};

}  // namespace sim
