/*
 * Result codes returned by the library's calls, and the four client connection states. Every
 * failure code carries 0x0001 in its upper 16 bits, so any nonzero result is a failure.
 */
#pragma once

#include <cstdint>

namespace wcl {

// Result codes of the Bluetooth library; 0 is success.
inline constexpr int WCL_E_SUCCESS = 0;
inline constexpr int WCL_E_INVALID_ARGUMENT = 0x00010001;
inline constexpr int WCL_E_NOT_LOADED = 0x00010002;
inline constexpr int WCL_E_RADIO_NOT_FOUND = 0x00010003;
inline constexpr int WCL_E_DEVICE_NOT_FOUND = 0x00010004;
inline constexpr int WCL_E_DISCOVERY_RUNNING = 0x00010005;
// Returned by TcpConnection::Write while no socket is open.
inline constexpr int WCL_E_NOT_CONNECTED = 0x00010006;
inline constexpr int WCL_E_CONNECT_FAILED = 0x00010007;
inline constexpr int WCL_E_CONNECT_TIMEOUT = 0x00010008;
inline constexpr int WCL_E_AUTHENTICATION_FAILED = 0x00010009;
inline constexpr int WCL_E_WRITE_FAILED = 0x0001000A;
inline constexpr int WCL_E_WRONG_STATE = 0x0001000B;
inline constexpr int WCL_E_NOT_SUPPORTED = 0x0001000C;

// Client connection states.
enum class ClientState : uint8_t { Closed = 0, Connecting = 1, Connected = 2, Closing = 3 };

}  // namespace wcl
