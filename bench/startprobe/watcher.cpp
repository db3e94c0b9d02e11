// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "watcher.h"

#include <xcb/damage.h>

#include <cstdlib>
#include <map>
#include <poll.h>
#include <set>
#include <string>
#include <utility>

Watcher::Watcher()
{
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        fail("cannot open the X display; DISPLAY is " + std::string(getenv("DISPLAY") ?: ""));
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present)
        fail("the X server has no DAMAGE extension");
    damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t *error = xcb_request_check(connection,
            xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask))) {
        free(error);
        fail("cannot watch the X server's top-level windows");
    }
}

void Watcher::forgetGtkVisuals()
{
    const char name[] = "GDK_VISUALS";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (atom)
        xcb_delete_property(connection, root, atom->atom);
    free(atom);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

std::optional<double> Watcher::waitForFrame(Child &child, double startMs, double timeoutMs)
{
    // Each top-level window's damage, and the sequence number of the
    // request that created it: an event made after the server handled
    // that request carries that number or a later one.
    std::map<xcb_window_t, std::pair<xcb_damage_damage_t, uint16_t>> damages;
    xcb_window_t shown = XCB_NONE;
    // A damage created on a window that is already mapped reports the
    // whole window at once, before anything is drawn: if the program mapped
    // its window before the server had created the damage, that report, the
    // first chain of damage events, is skipped. When nothing follows it
    // within quietMs, the program was quicker still, and had drawn the
    // window before that: its first frame came and went unseen.
    bool skipping = false;
    double skippedMs = -1;
    // Top-level windows found already mapped as they were watched: under a
    // window manager, which maps a window in its frame, the map is reported
    // only to the window's own listeners, so a map made before the server
    // had this watcher's (a busy machine) is never reported. Those with no
    // map among the events read before the answer count as shown then.
    std::set<xcb_window_t> mappedUnseen;
    const double quietMs = 3000;
    double paintedMs = 0;
    while (paintedMs == 0) {
        if (xcb_connection_has_error(connection))
            fail("lost the connection to the X server");
        if (child.exited())
            fail("the program ended before its first frame");
        if (nowMs() - startMs > timeoutMs)
            fail("no frame within " + std::to_string(int(timeoutMs / 1000)) + " s");
        if (skippedMs >= 0 && nowMs() - startMs - skippedMs > quietMs)
            break;
        xcb_flush(connection);
        pollfd readable {xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&readable, 1, 50);
        while (paintedMs == 0) {
            xcb_generic_event_t *event = xcb_poll_for_event(connection);
            if (!event)
                break;
            const double atMs = nowMs() - startMs;
            const int type = event->response_type & 0x7f;
            // A top-level window: made on the root, or (as Wine does) moved onto it.
            xcb_window_t topLevel = XCB_NONE;
            if (type == XCB_CREATE_NOTIFY) {
                const auto *create = reinterpret_cast<xcb_create_notify_event_t *>(event);
                topLevel = create->parent == root ? create->window : XCB_NONE;
                // A window manager maps the window in a frame of its own,
                // so the map is reported to the window's own listeners.
                const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                if (topLevel != XCB_NONE)
                    xcb_change_window_attributes(connection, topLevel, XCB_CW_EVENT_MASK, &mask);
            } else if (type == XCB_REPARENT_NOTIFY) {
                const auto *reparent = reinterpret_cast<xcb_reparent_notify_event_t *>(event);
                if (reparent->parent == root && !damages.count(reparent->window))
                    topLevel = reparent->window;
            }
            if (topLevel != XCB_NONE) {
                const xcb_damage_damage_t damage = xcb_generate_id(connection);
                const uint16_t sequence = xcb_damage_create(
                    connection, damage, topLevel, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES)
                                              .sequence;
                damages[topLevel] = {damage, sequence};
                if (shown == XCB_NONE && mapped(topLevel))
                    mappedUnseen.insert(topLevel);
            } else if (type == XCB_MAP_NOTIFY && shown == XCB_NONE) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                mappedUnseen.erase(map->window);
                const auto damage = damages.find(map->window);
                if (damage != damages.end()
                    && (!ownWindowsOnly || pidOf(map->window) == child.id())) {
                    shown = map->window;
                    skipping = int16_t(map->sequence - damage->second.second) < 0;
                }
            } else if (type == XCB_UNMAP_NOTIFY
                && reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window == shown) {
                // Shown and taken away before it was drawn (Wine's own
                // windows do that as the program starts): not the program's.
                shown = XCB_NONE;
            } else if (type == damageNotify && shown != XCB_NONE) {
                const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                const bool more = damage->level & 0x80; // of the same chain
                if (damage->drawable == shown && !skipping)
                    paintedMs = atMs;
                else if (damage->drawable == shown && !more) {
                    skipping = false;
                    skippedMs = atMs;
                }
            }
            free(event);
        }
        for (const xcb_window_t window : mappedUnseen) {
            if (shown == XCB_NONE && (!ownWindowsOnly || pidOf(window) == child.id())) {
                shown = window;
                skipping = true; // its damage was made after the map
            }
        }
        mappedUnseen.clear();
    }
    for (const auto &[window, damage] : damages)
        xcb_damage_destroy(connection, damage.first);
    xcb_flush(connection);
    if (paintedMs == 0)
        return std::nullopt;
    return paintedMs;
}

bool Watcher::mapped(xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool isMapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    free(attributes);
    return isMapped;
}

pid_t Watcher::pidOf(xcb_window_t window)
{
    if (!pidAtom) {
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        pidAtom = atom ? atom->atom : XCB_NONE;
        free(atom);
    }
    pid_t pid = 0;
    xcb_get_property_reply_t *property = xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    if (property && xcb_get_property_value_length(property) == 4)
        pid = *static_cast<const uint32_t *>(xcb_get_property_value(property));
    free(property);
    return pid;
}
