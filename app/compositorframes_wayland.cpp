// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "compositorframes.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <wayland-client.h>

namespace {

// libwayland-client's functions, looked up in the copy that Qt's Wayland
// platform has loaded: the launcher does not link the library, so a start on
// X11 loads nothing more for this.
struct WaylandClient
{
    decltype(&wl_display_connect) connect;
    decltype(&wl_display_roundtrip) roundtrip;
    decltype(&wl_display_disconnect) disconnect;
    decltype(&wl_proxy_marshal_flags) marshalFlags;
    decltype(&wl_proxy_get_version) version;
    decltype(&wl_proxy_add_listener) addListener;
    decltype(&wl_proxy_destroy) destroy;
    const wl_interface *registryInterface;

    explicit WaylandClient(void *library)
        : connect(find<decltype(connect)>(library, "wl_display_connect"))
        , roundtrip(find<decltype(roundtrip)>(library, "wl_display_roundtrip"))
        , disconnect(find<decltype(disconnect)>(library, "wl_display_disconnect"))
        , marshalFlags(find<decltype(marshalFlags)>(library, "wl_proxy_marshal_flags"))
        , version(find<decltype(version)>(library, "wl_proxy_get_version"))
        , addListener(find<decltype(addListener)>(library, "wl_proxy_add_listener"))
        , destroy(find<decltype(destroy)>(library, "wl_proxy_destroy"))
        , registryInterface(find<const wl_interface *>(library, "wl_registry_interface"))
    {
    }

    bool complete() const
    {
        return connect && roundtrip && disconnect && marshalFlags && version && addListener
            && destroy && registryInterface;
    }

    template<typename T> static T find(void *library, const char *name)
    {
        return reinterpret_cast<T>(dlsym(library, name));
    }
};

void announced(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        *static_cast<bool *>(data) = true;
}

void withdrawn(void *, wl_registry *, uint32_t)
{
}

bool announcesFrameDrawing(const WaylandClient &client)
{
    wl_display *display = client.connect(nullptr);
    if (!display)
        return false;
    auto *displayProxy = reinterpret_cast<wl_proxy *>(display);
    wl_proxy *registry = client.marshalFlags(displayProxy, WL_DISPLAY_GET_REGISTRY,
        client.registryInterface, client.version(displayProxy), 0, nullptr);
    static const wl_registry_listener listener {announced, withdrawn};
    bool offered = false;
    client.addListener(registry,
        reinterpret_cast<void (**)()>(const_cast<wl_registry_listener *>(&listener)), &offered);
    // The globals are announced in answer to the registry request.
    if (client.roundtrip(display) < 0)
        offered = false;
    client.destroy(registry);
    client.disconnect(display);
    return offered;
}

} // namespace

bool compositorDrawsWindowFrames()
{
    // A connection handed over as a descriptor can be opened once only, and it is Qt's.
    if (std::getenv("WAYLAND_SOCKET"))
        return false;
    void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    const WaylandClient client(library);
    const bool offered = client.complete() && announcesFrameDrawing(client);
    dlclose(library);
    return offered;
}
