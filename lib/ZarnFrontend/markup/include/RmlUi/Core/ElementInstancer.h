#pragma once

// Makes the elements of one tag (or of every tag without an instancer of its own)
// and takes them back when they are released.

#include "RmlUi/Core/Dictionary.h"
#include "RmlUi/Core/Types.h"

namespace Rml {

class ElementInstancer : public NonCopyMoveable {
public:
    ElementInstancer();
    virtual ~ElementInstancer();

    // Null when the element cannot be made.
    virtual ElementPtr InstanceElement(Element* parent, const String& tag, const XMLAttributes& attributes) = 0;
    virtual void ReleaseElement(Element* element) = 0;
};

// Makes a T from the tag and deletes it again.
template <typename T>
class ElementInstancerGeneric : public ElementInstancer {
public:
    ElementPtr InstanceElement(Element*, const String& tag, const XMLAttributes&) override {
        return ElementPtr(new T(tag));
    }
    void ReleaseElement(Element* element) override { delete static_cast<T*>(element); }
};

// The instancer of plain elements, used for tags without an instancer of their own.
class ElementInstancerElement : public ElementInstancer {
public:
    ElementPtr InstanceElement(Element* parent, const String& tag, const XMLAttributes& attributes) override;
    void ReleaseElement(Element* element) override;
};

// Text nodes ("#text").
class ElementInstancerText : public ElementInstancer {
public:
    ElementPtr InstanceElement(Element* parent, const String& tag, const XMLAttributes& attributes) override;
    void ReleaseElement(Element* element) override;
};

} // namespace Rml
