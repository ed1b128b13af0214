/*
 * Finds a window belonging to a process through the properties the window manager publishes, then
 * asks that manager to activate it. The root window's client list is walked in order, each
 * window's process number is followed up through its parents, and the first match ends the search.
 * It works over Qt's own xcb connection and gives false where there is none.
 */
#include "shell/windowswitch.h"

#include "host/programstart.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kelmar {

namespace {

// xcb allocates replies with malloc and leaves freeing them to the caller.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::string(name).size()), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// count is in 32-bit items, while the value length is in bytes, hence the division: three window
// ids come back as 12 bytes. A missing property has format 0 and yields an empty vector.
std::vector<uint32_t> Property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                 xcb_atom_t type, uint32_t count)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// Climbs from candidate towards the root of the process tree. If 500 is a script that started 510,
// a window of 510 matches pid 500 at the second step. The depth limit ends the climb even if the
// parent numbers never reach 1.
bool IsProcessOrDescendant(std::int64_t candidate, std::int64_t pid)
{
    for (int depth = 0; candidate > 1 && depth < 32; ++depth) {
        if (candidate == pid) return true;
        candidate = host::ParentProcessOf(candidate);
    }
    return false;
}

}  // namespace

bool ActivateWindowOfProcess(std::int64_t pid)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t clientList = Atom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t windowPid = Atom(connection, "_NET_WM_PID");
    const xcb_atom_t activeWindow = Atom(connection, "_NET_ACTIVE_WINDOW");
    for (const uint32_t window : Property32(connection, root, clientList, XCB_ATOM_WINDOW, 65536)) {
        const std::vector<uint32_t> owner = Property32(connection, window, windowPid, XCB_ATOM_CARDINAL, 1);
        // Windows that do not state their process cannot be matched and are passed over.
        if (owner.empty() || !IsProcessOrDescendant(owner.front(), pid)) continue;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = activeWindow;
        event.data.data32[0] = 2;  // a request on the user's behalf, as a pager makes it
        event.data.data32[1] = XCB_CURRENT_TIME;
        // Sent to the root with these masks because the window manager listens there; event.window
        // names the window meant.
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        // xcb buffers requests, so without the flush this one could stay unsent. True means only
        // that it was sent, not that the manager complied.
        xcb_flush(connection);
        return true;
    }
    return false;
}

}  // namespace kelmar
