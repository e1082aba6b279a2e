#pragma once
// Where the page turner w_loadon stands, in layout units from the main
// window's client area: over the top right of the page area, where the
// pages' and the exchange windows' command buttons must not go.

namespace shell {

constexpr int kTurnerX = 3872, kTurnerY = 408;

} // namespace shell
