#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wcl/Backend.h"
#include "wcl/WclResult.h"

namespace testing_support {

// A radio world of one radio in which only connecting matters: there is
// nothing to discover or name, and pairing and unpairing simply succeed.
// Tests derive from it and say how a connect goes.
class ConnectOnlyBackend : public wcl::Backend {
public:
    int EnumRadios(std::vector<wcl::RadioInfo>& radios) override {
        radios = {wcl::RadioInfo{0, 0}};
        return wcl::WCL_E_SUCCESS;
    }
    int StartDiscovery(int, uint8_t, bool, std::shared_ptr<wcl::DiscoverySink>) override {
        return wcl::WCL_E_NOT_SUPPORTED;
    }
    void TerminateDiscovery(int) override {}
    int GetClassOfDevice(int, const std::string&, uint32_t&) override {
        return wcl::WCL_E_NOT_SUPPORTED;
    }
    int GetName(int, const std::string&, std::string&) override { return wcl::WCL_E_NOT_SUPPORTED; }
    int Unpair(int, const std::string&) override { return wcl::WCL_E_SUCCESS; }
    int OpenAuthenticator(int, std::shared_ptr<wcl::PairingSink>) override {
        return wcl::WCL_E_SUCCESS;
    }
    void CloseAuthenticator(int) override {}
};

}  // namespace testing_support
