/*
 * Assembles a JSON tree from parse events on a stack of frames, one per open container. A start
 * event opens a frame, values and closed containers go through add into the innermost one, and the
 * outermost value ends in m_root. m_depth, not the size of m_frames, tells how many frames are
 * open.
 */
#include "core/network/WireJsonBuilder.h"

bool WireJsonBuilder::open(bool object) {
    // False makes the parser stop. With a limit of 2, [[1]] is built and [[[1]]] is refused at its
    // third bracket.
    if (m_depth == m_maxDepth)
        return false;
    if (m_frames.size() == std::size_t(m_depth))
        m_frames.emplace_back();
    Frame& frame = m_frames[m_depth++];
    frame.object = object;
    frame.members.clear();
    frame.items.clear();
    return true;
}

bool WireJsonBuilder::add(Json value) {
    if (m_depth == 0) {
        m_root = std::move(value);
        return true;
    }
    Frame& frame = m_frames[m_depth - 1];
    if (frame.object)
        frame.members.emplace_back(std::move(frame.key), std::move(value));
    else
        frame.items.push_back(std::move(value));
    return true;
}

bool WireJsonBuilder::end_object() {
    Frame& frame = m_frames[m_depth - 1];
    Json object(Json::value_t::object);
    auto& map = object.get_ref<Json::object_t&>();
    map.reserve(frame.members.size());
    for (auto& [name, value] : frame.members) {
        // A repeated name keeps its first place and its last value, as the library's parser does.
        const auto [place, inserted] = map.emplace(std::move(name), std::move(value));
        // A refused emplace leaves `value` unmoved, so it can still be moved here:
        // {"a":1,"b":2,"a":3} gives a 3, then b 2.
        if (!inserted)
            place->second = std::move(value);
    }
    frame.members.clear();
    // The frame is closed before add, so that the finished object goes to its parent, or to m_root
    // at depth 0, and not into itself.
    --m_depth;
    return add(std::move(object));
}

bool WireJsonBuilder::end_array() {
    Frame& frame = m_frames[m_depth - 1];
    Json array(Json::value_t::array);
    array.get_ref<Json::array_t&>() = std::move(frame.items);
    frame.items = {};
    --m_depth;
    return add(std::move(array));
}
