#pragma once

namespace zerithcfg {

// The whole program: one copy at a time, the dialog, then 0. A second start brings the first
// one's dialog to the front and ends.
int RunConfigTool();

}  // namespace zerithcfg
