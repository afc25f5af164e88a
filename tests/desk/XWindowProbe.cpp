/*
 * Asks the X server about windows and focus over an xcb connection of its own, and sends made-up
 * key events through it. The constructor connects and finds the root window of the default screen;
 * when that fails conn stays null, and the queries then answer with an empty list, 0 or false. The
 * queries wait for the server's reply and free it themselves. typeKey() builds on focus(), so a
 * key goes out only when some window holds the focus.
 */
#include "XWindowProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace z7test {

XWindowProbe::XWindowProbe()
{
    int screenNum = 0;
    conn = xcb_connect(nullptr, &screenNum);
    // xcb_connect() returns an object even when the connection fails, so the error is asked for
    // separately, and the failed object still has to be released.
    if (!conn || xcb_connection_has_error(conn)) {
        if (conn)
            xcb_disconnect(conn);
        conn = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    // The screen number comes from DISPLAY: ":5.1" gives 1 and one step along the list, ":5" gives
    // 0 and no step.
    for (int i = 0; i < screenNum && it.rem; ++i)
        xcb_screen_next(&it);
    root = it.data ? it.data->root : 0;
}

XWindowProbe::~XWindowProbe()
{
    if (conn)
        xcb_disconnect(conn);
}

QList<quint32> XWindowProbe::stack()
{
    QList<quint32> out;
    if (!conn)
        return out;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(conn, xcb_query_tree(conn, root), nullptr);
    if (!tree)
        return out;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    // The tree lists the children bottom first.
    for (int i = n - 1; i >= 0; --i) {
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, children[i]), nullptr);
        // The reply is null when the window vanished after the tree was read; such a window is
        // left out.
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect)
            out << children[i];
        std::free(a);
    }
    std::free(tree);
    return out;
}

quint32 XWindowProbe::focus()
{
    if (!conn)
        return 0;
    xcb_get_input_focus_reply_t *f = xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr);
    // Focus 0 means none and 1 means "follows the pointer" in the X protocol; neither is a window
    // id.
    const quint32 w = f && f->focus != root && f->focus > 1 ? f->focus : 0;
    std::free(f);
    return w;
}

bool XWindowProbe::typeKey(quint32 keysym)
{
    if (!conn)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(conn);
    const int first = setup->min_keycode;
    // Both ends count: key codes 8 to 255 make 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *map =
        xcb_get_keyboard_mapping_reply(conn, xcb_get_keyboard_mapping(conn, first, count), nullptr);
    if (!map)
        return false;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    int code = 0;
    // The reply is a flat table with per keysyms for each key code. Only the first column, the key
    // without modifiers, is compared, so a keysym that needs Shift is not found. With first 8, a
    // match at k = 30 gives code 38.
    for (int k = 0; k < count && !code; ++k)
        if (syms[k * per] == keysym)
            code = first + k;
    std::free(map);
    const quint32 to = focus();
    if (!code || !to)
        return false;
    for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        // Press and release events share one layout, so one structure serves both.
        xcb_key_press_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = type;
        ev.detail = xcb_keycode_t(code);
        ev.time = XCB_CURRENT_TIME;
        ev.root = root;
        ev.event = to;
        ev.child = XCB_NONE;
        ev.same_screen = 1;
        // Sent to the window the server gives the keyboard to.
        xcb_send_event(conn, 0, XCB_SEND_EVENT_DEST_ITEM_FOCUS,
                       type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char *>(&ev));
    }
    // xcb keeps requests in a buffer; without the flush the events could stay there while the test
    // waits for the key.
    xcb_flush(conn);
    return true;
}

} // namespace z7test
