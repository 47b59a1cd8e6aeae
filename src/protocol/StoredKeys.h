#pragma once
// Keys of the settings store that the app's screens share.

namespace brimwall::keys {

// The connected server's address, as the backend's verdict gave it. Its presence alone
// skips the connection screen.
inline constexpr const char* serverIp = "serverip";

// The time range the dashboard's charts show: "1h", "24h", "7d" or "30d".
inline constexpr const char* chartRange = "chartrange";

} // namespace brimwall::keys
