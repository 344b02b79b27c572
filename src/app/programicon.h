#pragma once

#include <QIcon>

namespace byzel {

// The program's own icon, for its windows and the About dialog: the picture of
// res/desktop/byzel.svg, which desktops show for the installed program, drawn here so that it
// needs no image plugin.
[[nodiscard]] QIcon programIcon();

} // namespace byzel
