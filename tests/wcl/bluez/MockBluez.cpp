/*
 * Runs a private D-Bus daemon in a temporary directory and, when asked, a python-dbusmock process
 * that owns org.bluez on that bus, so tests can drive a fake Bluetooth stack. The constructor
 * finds the programs, writes a bus config, spawns the daemon and polls until an sd-bus client
 * connects. StartBluez then launches the mock with DBUS_SYSTEM_BUS_ADDRESS pointing at the private
 * bus and waits for the name to appear. The other methods are blocking calls over the shared bus_
 * connection, either to the mock's control interface or to adapter and device properties. The
 * destructor closes the bus, stops both processes and deletes the directory.
 */
#include "tests/wcl/bluez/MockBluez.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// POSIX declares environ without a header; it is the source of every child's environment here.
extern char** environ;

namespace bluez_test {

namespace {

// Interface on org.bluez's root object that takes the mock-control calls below; StartBluez adds
// AskAgentForPin to it.
constexpr const char* kMockInterface = "org.bluez.Mock";
// Passed to dbusmock as --template; its value is fixed at build time.
constexpr const char* kTemplate = TARVEK_BLUEZ_TEMPLATE;

// Run by the mock, as BlueZ would when pairing needs a PIN.
constexpr const char* kAskAgentForPin = R"(import dbus
agent = self.connection.get_object(args[0], args[1], introspect=False)
try:
    ret = agent.RequestPinCode(dbus.ObjectPath(args[2]), dbus_interface='org.bluez.Agent1', timeout=20)
except dbus.exceptions.DBusException as e:
    ret = 'error: ' + e.get_dbus_name()
)";

// Owns one call's reply and error, so every return path frees both; the null and SD_BUS_ERROR_NULL
// starting values are valid for the free functions.
struct Reply {
    sd_bus_message* m = nullptr;
    sd_bus_error e = SD_BUS_ERROR_NULL;
    ~Reply() {
        sd_bus_message_unref(m);
        sd_bus_error_free(&e);
    }
};

// Returns 1 only when this call reaps pid; returns 0 while it still runs, or when waitpid fails.
int Exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid ? 1 : 0;
}

}  // namespace

// Tries /usr/bin and /bin first, then each PATH entry in order, and returns the first executable
// match or an empty string. For example, with PATH "/opt/x" it tries /usr/bin/dbus-daemon, then
// /bin/dbus-daemon, then /opt/x/dbus-daemon.
std::string MockBluez::Find(const char* program) {
    std::vector<std::string> dirs = {"/usr/bin", "/bin"};
    if (const char* path = std::getenv("PATH")) {
        std::stringstream parts(path);
        std::string dir;
        while (std::getline(parts, dir, ':')) {
            dirs.push_back(dir);
        }
    }
    for (const auto& dir : dirs) {
        const std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

std::string MockBluez::PythonWithDbusmock() {
    // Debian's python3-dbusmock is for the system's interpreter, which an
    // interpreter earlier in PATH may not be.
    for (const std::string& python : {std::string("/usr/bin/python3"), Find("python3")}) {
        if (python.empty() || access(python.c_str(), X_OK) != 0) {
            continue;
        }
        // The probe succeeds only if `python -c "import dbusmock"` exits with status 0.
        const char* argv[] = {python.c_str(), "-c", "import dbusmock", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both output streams go to /dev/null, so a failed import prints no traceback into the
        // test output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int r = posix_spawn(&pid, python.c_str(), &actions, nullptr,
                                  const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (r == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0) {
            return python;
        }
    }
    return {};
}

// Starts program with the parent's environment plus env, writing its output to
// dir_/<basename>.log. For example, /usr/bin/dbus-daemon logs to dir_/dbus-daemon.log. Returns -1
// if posix_spawn fails.
pid_t MockBluez::Spawn(const std::string& program, const char* const argv[],
                       const std::string& env) {
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        // 24 is the length of "DBUS_SYSTEM_BUS_ADDRESS=". Dropping the inherited value means a
        // child reaches a system bus only through the address passed in env.
        if (std::strncmp(*e, "DBUS_SYSTEM_BUS_ADDRESS=", 24) != 0) {
            vars.emplace_back(*e);
        }
    }
    if (!env.empty()) {
        vars.push_back(env);
    }
    // envp points into the strings in vars, so vars must stay alive until posix_spawn returns.
    std::vector<char*> envp;
    for (auto& v : vars) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    const std::string log =
        dir_ + "/" + std::filesystem::path(program).filename().string() + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // stderr is duplicated from the log opened on stdout, so both streams append to one file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int r = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                              const_cast<char* const*>(argv), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

// On early returns bus_ stays null. Only a missing tool sets skipped_; a failure of mkdtemp, of
// the spawn or of the connection leaves skipped_ empty.
MockBluez::MockBluez(Start start) {
    const std::string daemon = Find("dbus-daemon");
    if (daemon.empty()) {
        skipped_ = "dbus-daemon is not installed (Debian package dbus-daemon)";
        return;
    }
    // Only WithBluez needs Python, so BusOnly skips the import probe.
    const std::string python = start == WithBluez ? PythonWithDbusmock() : "";
    if (start == WithBluez && python.empty()) {
        skipped_ = "python3-dbusmock is not installed";
        return;
    }
    // mkdtemp fills in the XXXXXX in place, which is why the template is a writable array.
    char dir[] = "/tmp/tarvek-bluez-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        return;
    }
    dir_ = dir;
    address_ = "unix:path=" + dir_ + "/bus";
    const std::string config = dir_ + "/bus.conf";
    // Writes a session-type bus that listens on a socket in dir_, uses EXTERNAL auth and has a
    // default policy allowing any name to be owned and any message sent. This lets the mock own
    // org.bluez without system-bus policy files.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>"
                          << address_
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    const std::string configArg = "--config-file=" + config;
    const char* daemonArgv[] = {daemon.c_str(), configArg.c_str(), "--nofork", "--nopidfile",
                                nullptr};
    // An empty env means the daemon gets only the filtered parent environment.
    daemon_ = Spawn(daemon, daemonArgv, "");
    if (daemon_ < 0) {
        return;
    }
    // Polls every 20 ms for up to 20 s until the socket accepts a client, and gives up early if
    // the daemon exits. Because of set_bus_client, sd_bus_start also registers with the bus, so
    // bus_ can call the bus and the mock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (bus_ == nullptr && std::chrono::steady_clock::now() < until && !Exited(daemon_)) {
        sd_bus* bus = nullptr;
        if (sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address_.c_str()) >= 0 &&
            sd_bus_set_bus_client(bus, 1) >= 0 && sd_bus_start(bus) >= 0) {
            bus_ = bus;
        } else {
            sd_bus_unref(bus);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // BusOnly stops here with a ready bus and no mock.
    if (bus_ == nullptr || start == BusOnly) {
        return;
    }
    // Stored so that Restart can launch the same interpreter again.
    python_ = python;
    StartBluez();
}

// --system makes dbusmock use the DBUS_SYSTEM_BUS_ADDRESS given to it, so the mock sits on the
// private bus. Once the name appears, AskAgentForPin is added with input signature "soo" and
// output "s". Returns false if the spawn, the wait or AddMethod fails.
bool MockBluez::StartBluez() {
    const std::string env = "DBUS_SYSTEM_BUS_ADDRESS=" + address_;
    const char* mockArgv[] = {python_.c_str(), "-m",      "dbusmock", "--system",
                              "--template",    kTemplate, nullptr};
    mock_ = Spawn(python_, mockArgv, env);
    if (mock_ < 0 || !WaitForBluez()) {
        return false;
    }
    Reply r;
    return sd_bus_call_method(bus_, "org.bluez", "/", "org.freedesktop.DBus.Mock", "AddMethod",
                              &r.e, &r.m, "sssss", kMockInterface, "AskAgentForPin", "soo", "s",
                              kAskAgentForPin) >= 0;
}

// Stops and reaps the current mock, then polls NameHasOwner every 20 ms for up to 10 s. has starts
// at 1, so a failed query counts as still owned. StartBluez runs even if the 10 s pass first.
bool MockBluez::Restart() {
    if (mock_ > 0) {
        kill(mock_, SIGTERM);
        int status = 0;
        waitpid(mock_, &status, 0);
        mock_ = -1;
    }
    // The name must be gone before the new mock takes it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        Reply r;
        int has = 1;
        if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameHasOwner", &r.e, &r.m, "s",
                               "org.bluez") >= 0 &&
            sd_bus_message_read_basic(r.m, 'b', &has) > 0 && !has) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return StartBluez();
}

// Polls every 50 ms for up to 30 s, and stops early if the mock process exits. has starts at 0, so
// a failed query counts as not yet owned.
bool MockBluez::WaitForBluez() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until && !Exited(mock_)) {
        Reply r;
        int has = 0;
        if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameHasOwner", &r.e, &r.m, "s",
                               "org.bluez") >= 0 &&
            sd_bus_message_read_basic(r.m, 'b', &has) > 0 && has) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The bus is flushed and closed before the processes stop. The mock is stopped before the daemon,
// and each is sent SIGTERM and waited for. A pid of -1 from a failed spawn is skipped.
MockBluez::~MockBluez() {
    sd_bus_flush_close_unref(bus_);
    for (pid_t pid : {mock_, daemon_}) {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
    if (!dir_.empty()) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(dir_, ignored);
    }
}

bool MockBluez::AddAdapter(const std::string& name, const std::string& alias) {
    Reply r;
    return sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, "AddAdapter", &r.e, &r.m,
                              "ss", name.c_str(), alias.c_str()) >= 0;
}

// The mock returns the new device's object path, and the Class property is then set on it. Failure
// of either step gives false.
bool MockBluez::AddDevice(const std::string& adapter, const std::string& address,
                          const std::string& alias, uint32_t classOfDevice) {
    Reply r;
    const char* path = nullptr;
    if (sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, "AddDevice", &r.e, &r.m, "sss",
                           adapter.c_str(), address.c_str(), alias.c_str()) < 0 ||
        sd_bus_message_read_basic(r.m, 's', &path) <= 0) {
        return false;
    }
    return sd_bus_set_property(bus_, "org.bluez", path, "org.bluez.Device1", "Class", nullptr, "u",
                               classOfDevice) >= 0;
}

bool MockBluez::RemoveAdapter(const std::string& name) {
    Reply r;
    return sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, "RemoveAdapter", &r.e, &r.m,
                              "s", name.c_str()) >= 0;
}

// Picks the call signature from the method name; an unknown name leaves result at -1, so it
// returns false. extra is sent as a boolean for AddKnownDevice and SetPaired and as an int16 for
// SeeDevice, and ResolveName ignores it. For example, an rssi of -60 goes through int as -60 and
// back to int16 unchanged.
bool MockBluez::DeviceCall(const char* method, const std::string& adapter,
                           const std::string& address, const std::string& name,
                           uint32_t classOfDevice, int extra) {
    Reply r;
    const std::string m = method;
    int result = -1;
    if (m == "AddKnownDevice") {
        result = sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, method, &r.e, &r.m,
                                    "sssub", adapter.c_str(), address.c_str(), name.c_str(),
                                    classOfDevice, extra);
    } else if (m == "SeeDevice") {
        result = sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, method, &r.e, &r.m,
                                    "sssun", adapter.c_str(), address.c_str(), name.c_str(),
                                    classOfDevice, static_cast<int16_t>(extra));
    } else if (m == "ResolveName") {
        result = sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, method, &r.e, &r.m,
                                    "sss", adapter.c_str(), address.c_str(), name.c_str());
    } else if (m == "SetPaired") {
        result = sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, method, &r.e, &r.m,
                                    "ssb", adapter.c_str(), address.c_str(), extra);
    }
    return result >= 0;
}

bool MockBluez::AddKnownDevice(const std::string& adapter, const std::string& address,
                               const std::string& name, uint32_t classOfDevice, bool paired) {
    return DeviceCall("AddKnownDevice", adapter, address, name, classOfDevice, paired ? 1 : 0);
}

bool MockBluez::SeeDevice(const std::string& adapter, const std::string& address,
                          const std::string& name, uint32_t classOfDevice, int16_t rssi) {
    return DeviceCall("SeeDevice", adapter, address, name, classOfDevice, rssi);
}

bool MockBluez::ResolveName(const std::string& adapter, const std::string& address,
                            const std::string& name) {
    return DeviceCall("ResolveName", adapter, address, name, 0, 0);
}

bool MockBluez::SetPaired(const std::string& adapter, const std::string& address, bool paired) {
    // The name argument is empty because SetPaired's signature carries no name.
    return DeviceCall("SetPaired", adapter, address, "", 0, paired ? 1 : 0);
}

// Builds the device path from adapter and address, with every ':' turned into '_'. For example,
// "hci0" and "AA:BB" give "/org/bluez/hci0/dev_AA_BB". The device counts as present when its Class
// property can be read; the value itself is thrown away.
bool MockBluez::HasDevice(const std::string& adapter, const std::string& address) {
    std::string path = "/org/bluez/" + adapter + "/dev_" + address;
    for (char& c : path) {
        c = c == ':' ? '_' : c;
    }
    uint32_t cod = 0;
    return sd_bus_get_property_trivial(bus_, "org.bluez", path.c_str(), "org.bluez.Device1",
                                       "Class", nullptr, 'u', &cod) >= 0;
}

bool MockBluez::SetPowerState(const std::string& adapter, const std::string& state) {
    Reply r;
    return sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, "SetPowerState", &r.e, &r.m,
                              "ss", adapter.c_str(), state.c_str()) >= 0;
}

// Sends CallAgent(method, device, arg) with a 30'000'000 µs (30 s) timeout. On any failure it
// returns "error: mock: " plus the D-Bus error name, or "?" when there is none. call is unreffed
// on both paths.
std::string MockBluez::CallAgent(const std::string& method, const std::string& device,
                                 uint32_t arg) {
    Reply r;
    const char* answer = nullptr;
    sd_bus_message* call = nullptr;
    // Longer than the mock's own 20 s wait for the agent.
    if (sd_bus_message_new_method_call(bus_, &call, "org.bluez", "/", kMockInterface, "CallAgent") <
            0 ||
        sd_bus_message_append(call, "sou", method.c_str(), device.c_str(), arg) < 0 ||
        sd_bus_call(bus_, call, 30'000'000, &r.e, &r.m) < 0 ||
        sd_bus_message_read_basic(r.m, 's', &answer) <= 0) {
        sd_bus_message_unref(call);
        return std::string("error: mock: ") + (r.e.name ? r.e.name : "?");
    }
    sd_bus_message_unref(call);
    return answer;
}

// Starts an agent call without waiting for it and returns the mock's call number, or UINT32_MAX if
// the request fails. Pass that number to AgentResult.
uint32_t MockBluez::CallAgentLater(const std::string& method, const std::string& device) {
    Reply r;
    uint32_t number = UINT32_MAX;
    if (sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, "CallAgentLater", &r.e, &r.m,
                           "sou", method.c_str(), device.c_str(), 0u) >= 0) {
        sd_bus_message_read_basic(r.m, 'u', &number);
    }
    return number;
}

// answer points into r.m. It is copied into the returned string before r's destructor frees the
// message.
std::string MockBluez::AgentResult(uint32_t call) {
    Reply r;
    const char* answer = nullptr;
    if (sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, "AgentResult", &r.e, &r.m, "u",
                           call) < 0 ||
        sd_bus_message_read_basic(r.m, 's', &answer) <= 0) {
        return "error: mock";
    }
    return answer;
}

std::string MockBluez::DefaultAgent() {
    Reply r;
    const char* owner = nullptr;
    if (sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, "DefaultAgent", &r.e, &r.m, "") <
            0 ||
        sd_bus_message_read_basic(r.m, 's', &owner) <= 0) {
        return "error: mock";
    }
    return owner;
}

// sd_bus_message_read_strv hands back heap copies, so each entry and the array are freed while
// they are counted. Returns -1 if the call or the read fails.
int MockBluez::Agents() {
    Reply r;
    char** owners = nullptr;
    if (sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, "Agents", &r.e, &r.m, "") < 0 ||
        sd_bus_message_read_strv(r.m, &owners) < 0) {
        return -1;
    }
    int n = 0;
    for (char** o = owners; o && *o; ++o) {
        ++n;
        free(*o);
    }
    free(owners);
    return n;
}

bool MockBluez::ReleaseAgents() {
    Reply r;
    return sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, "ReleaseAgents", &r.e, &r.m,
                              "") >= 0;
}

bool MockBluez::SetPowered(const std::string& adapter, bool on) {
    return sd_bus_set_property(bus_, "org.bluez", ("/org/bluez/" + adapter).c_str(),
                               "org.bluez.Adapter1", "Powered", nullptr, "b", on ? 1 : 0) >= 0;
}

// Returns false both when the property cannot be read and when discovery is off.
bool MockBluez::Discovering(const std::string& adapter) {
    int on = 0;
    return sd_bus_get_property_trivial(bus_, "org.bluez", ("/org/bluez/" + adapter).c_str(),
                                       "org.bluez.Adapter1", "Discovering", nullptr, 'b',
                                       &on) >= 0 &&
           on != 0;
}

// Walks the DiscoveryFilter dictionary and returns the string value of its "Transport" entry.
// Returns empty if the property cannot be read or has no such entry. Other entries have their
// variant skipped and their container exited before the next one.
std::string MockBluez::FilterTransport(const std::string& adapter) {
    Reply r;
    if (sd_bus_get_property(bus_, "org.bluez", ("/org/bluez/" + adapter).c_str(),
                            "org.bluez.Adapter1", "DiscoveryFilter", &r.e, &r.m, "a{sv}") < 0 ||
        sd_bus_message_enter_container(r.m, 'a', "{sv}") < 0) {
        return {};
    }
    while (sd_bus_message_enter_container(r.m, 'e', "sv") > 0) {
        const char* key = nullptr;
        sd_bus_message_read_basic(r.m, 's', &key);
        const char* value = nullptr;
        if (std::strcmp(key, "Transport") == 0 && sd_bus_message_read(r.m, "v", "s", &value) > 0) {
            return value;
        }
        sd_bus_message_skip(r.m, "v");
        sd_bus_message_exit_container(r.m);
    }
    return {};
}

// Invokes the method that StartBluez added. The script asks the agent at agentName/agentPath to
// RequestPinCode for the device path, with a 20 s timeout, and returns the PIN or "error: " plus
// the agent's D-Bus error name. If the call to the mock itself fails, the result is "error: mock:
// " plus the error name.
std::string MockBluez::AskAgentForPin(const std::string& agentName, const std::string& agentPath,
                                      const std::string& device) {
    Reply r;
    const char* pin = nullptr;
    if (sd_bus_call_method(bus_, "org.bluez", "/", kMockInterface, "AskAgentForPin", &r.e, &r.m,
                           "soo", agentName.c_str(), agentPath.c_str(), device.c_str()) < 0) {
        return std::string("error: mock: ") + (r.e.name ? r.e.name : "?");
    }
    if (sd_bus_message_read_basic(r.m, 's', &pin) <= 0) {
        return "error: mock answer";
    }
    return pin;
}

}  // namespace bluez_test
