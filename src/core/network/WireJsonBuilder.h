#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

// Builds an ordered JSON value from the parser's events, refusing nesting deeper than a limit.
// The library's own builder appends each member to its object as it arrives; an object's entries
// hold const keys, so every growth of the object copies its members and all they contain. Here the
// members of each open object are gathered with movable keys and placed once, when it closes, and
// the gathering buffers of each depth are reused by the next object at that depth.
class WireJsonBuilder {
public:
    using Json = nlohmann::ordered_json;

    explicit WireJsonBuilder(int maxDepth)
        : m_maxDepth(maxDepth) {}

    // The value built; meaningful only after the parse succeeded.
    Json take() { return std::move(m_root); }

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(true); }
    bool key(Json::string_t& name) {
        m_frames[m_depth - 1].key = std::move(name);
        return true;
    }
    bool end_object();
    bool start_array(std::size_t) { return open(false); }
    bool end_array();
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    struct Frame {
        bool object = false;
        std::string key;
        std::vector<std::pair<std::string, Json>> members;
        std::vector<Json> items;
    };

    bool open(bool object);
    bool add(Json value);

    int m_maxDepth;
    int m_depth = 0;
    std::vector<Frame> m_frames;
    Json m_root;
};
