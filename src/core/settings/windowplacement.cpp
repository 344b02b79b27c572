/*
 * Reads, checks and writes the main window's last position, size and zoomed state in the Last
 * section of the settings store. storedWindowRect and storedZoomed read the values back,
 * placeOnScreen pulls a rectangle back onto a screen, firstStartRect fits a requested size into an
 * available area, and storeWindowPlacement writes them out again.
 */
#include "core/settings/windowplacement.h"

#include "core/settings/settings.h"

#include <algorithm>
#include <array>

namespace byzel {

WindowRect storedWindowRect(const SettingsStore& settings) {
    return {settings.readInt(section::Last, key::WindowX),
            settings.readInt(section::Last, key::WindowY),
            settings.readInt(section::Last, key::WindowWidth),
            settings.readInt(section::Last, key::WindowHeight)};
}

// True as soon as any one of the four values is stored, so a partly written rectangle still
// counts; its missing parts then read as the table's defaults (0, 0, 640, 480).
bool hasStoredWindowRect(const SettingsStore& settings) {
    return std::ranges::any_of(
        std::array{key::WindowX, key::WindowY, key::WindowWidth, key::WindowHeight},
        [&](std::string_view name) { return settings.isStored(section::Last, name); });
}

// Only a stored 1 counts as zoomed; any other number reads as not zoomed.
bool storedZoomed(const SettingsStore& settings) {
    return settings.readInt(section::Last, key::Zoomed) == 1;
}

// Example: x 700 and width 200 on an 800-wide screen end at 900, past 800, so x becomes 600. A
// window wider than the screen goes to 0 and keeps its width.
WindowRect placeOnScreen(WindowRect r, int screenWidth, int screenHeight) {
    r.x = std::max(r.x, 0);
    if (screenWidth < r.x + r.width)
        r.x = std::max(screenWidth - r.width, 0);
    r.y = std::max(r.y, 0);
    if (screenHeight < r.y + r.height)
        r.y = std::max(screenHeight - r.height, 0);
    return r;
}

WindowRect firstStartRect(int width, int height, const WindowRect& available) {
    // std::clamp needs its low bound no higher than its high one, so an empty available area still
    // gives a size of 1.
    return {available.x, available.y, std::clamp(width, 1, std::max(available.width, 1)),
            std::clamp(height, 1, std::max(available.height, 1))};
}

void storeWindowPlacement(SettingsStore& settings, const WindowRect& normal, bool zoomed) {
    settings.writeInt(section::Last, key::Zoomed, zoomed ? 1 : 0);
    // Negative coordinates are stored as 0.
    settings.writeInt(section::Last, key::WindowX, std::max(normal.x, 0));
    settings.writeInt(section::Last, key::WindowY, std::max(normal.y, 0));
    settings.writeInt(section::Last, key::WindowWidth, normal.width);
    settings.writeInt(section::Last, key::WindowHeight, normal.height);
}

} // namespace byzel
