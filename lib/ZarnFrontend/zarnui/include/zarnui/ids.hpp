#pragma once

// Handles of UI contexts and of the resources inside them: keys of slot maps.
// Bit 30 marks element resources; bit 31 is clear in every live id.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Rml {
class ElementDocument;
} // namespace Rml

namespace zarnui {

class Style;
class Element;
class Document;

inline constexpr std::uint32_t element_resource_bit = 1u << 30;

struct ResourceId {
    std::uint32_t slot_id;

    bool operator==(const ResourceId&) const = default;
    bool is_element() const { return (slot_id & element_resource_bit) != 0; }
};

// Style objects held as members of widgets, outside any context.
inline constexpr ResourceId no_resource_id{0xFFFFFFFFu};

struct ContextId {
    std::uint32_t slot_id;

    bool operator==(const ContextId&) const = default;

    void open() const;
    void close() const;
    bool open_if_not_already() const;

    ResourceId create_resource_id(bool is_element) const;
    Style* add_resource(ResourceId resource, std::unique_ptr<Style> value) const;
    void add_loose_element(Element* element) const;
    void remove_loose_element(Element* element) const;
    template <typename T, typename... Args>
    T* create_element(Args&&... args) const;

    void queue_element_update(ResourceId resource) const;
    void queue_set_text(Element* element, std::string text) const;
    void destroy_resource(ResourceId resource) const;
    void destroy_element(Element* element) const;

    Document* get_root_element() const;
    Rml::ElementDocument* get_rml_document() const;
    Element* get_autofocus_element() const;
    void set_autofocus_element(Element* element) const;
    Element* get_last_focused_element() const;
    Element* get_focused_element() const;
    bool captures_input() const;
    bool captures_mouse() const;

    void process_updates() const;

    static ContextId null() { return ContextId{0xFFFFFFFFu}; }
};

} // namespace zarnui
