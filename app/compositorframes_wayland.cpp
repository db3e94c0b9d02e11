// Kovrane, a launcher for the vexlun2 emulator.
#include "compositorframes.h"

#include <cstdlib>
#include <cstring>
#include <wayland-client.h>

static void announced(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        *static_cast<bool *>(data) = true;
}

static void withdrawn(void *, wl_registry *, uint32_t)
{
}

bool compositorDrawsWindowFrames()
{
    // A connection handed over as a descriptor can be opened once only, and it is Qt's.
    if (std::getenv("WAYLAND_SOCKET"))
        return false;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    static const wl_registry_listener listener {announced, withdrawn};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    // The globals are announced in answer to the registry request.
    if (wl_display_roundtrip(display) < 0)
        offered = false;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
}
