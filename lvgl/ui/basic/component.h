#pragma once

#include <string>
#include <unordered_map>

#include "lvgl/ui/basic/classes.h"
#include "lvgl/ui/basic/node.h"

namespace kelv::ui {

// The record of every script object that stands for an LVGL object. The object outlives it, and may also die
// first.
class BasicComponent final : public Record {
public:
    // An empty uid is replaced by a random one.
    BasicComponent(lv_obj_t* object, std::string givenUid = {});
    ~BasicComponent() override;

    // Null when it has none, or no longer.
    lv_obj_t* obj() const { return objectOf(node); }

    void addEventListener(uint32_t code, View callback, View userData) {
        node->addListener(this, code, callback, userData);
    }
    void removeEventListener(View callback) { node->removeListeners(this, &callback); }
    void removeAllEventListener() { node->removeListeners(this); }

    const Node::Ref node;
    std::string uid;
    JSValue jsObject = JS_NULL;  // not counted; null in a wrapper
    Node::Ref parent;            // as given to the constructor or to setParent
    int componentType = -1;
    bool isRegistered = false;
};

// The live components by uid. Of two with one uid the first is in it, until either goes.
extern "C" KELV_EXPORT std::unordered_map<std::string, BasicComponent*> comp_map;

inline BasicComponent* componentOf(View value) {
    Record* record = anyRecordOf(value);
    return record && record->isComponent ? static_cast<BasicComponent*>(record) : nullptr;
}

// The body of `new NativeXxx(options, parent, type)`.
void constructComponent(View object, JSClassID classId, const Class& definition, const Args& args);

// A new NativeBasicComponent for an object that LVGL made. Without one, its methods do nothing.
Value wrapLvObj(lv_obj_t* object, int componentType = -1);

}  // namespace kelv::ui
