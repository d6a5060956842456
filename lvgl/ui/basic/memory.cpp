#include "lvgl/ui/basic/memory.h"

#include <kelv/owners.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#if !LV_MEM_CUSTOM
#include <src/misc/lv_tlsf.h>
#endif

#include "lvgl/ui/basic/intercept.h"
#include "lvgl/ui/basic/node.h"
#include "lvgl/ui/basic/runtime.h"

KELV_INTERCEPTS(lv_mem_alloc);
KELV_INTERCEPTS(lv_mem_free);
KELV_INTERCEPTS(lv_mem_realloc);
KELV_INTERCEPTS(lv_obj_del);
KELV_INTERCEPTS(_lv_obj_destruct);

namespace kelv::ui {
namespace {

Immortal<std::unordered_set<void*>> held;
// The objects among the held blocks, and their parents.
Immortal<std::vector<lv_obj_t*>> heldObjects;
Immortal<std::unordered_multiset<const void*>> heldParents;

// A script called from inside LVGL runs one scope deeper than one called from the top.
bool mustHold() { return runtime.depth > 1; }

// Where LVGL puts blocks of no size.
void* emptyBlock() {
    static void* const empty = __real_lv_mem_alloc(0);
    return empty;
}

size_t blockSize(void* data) {
#if LV_MEM_CUSTOM
    return malloc_usable_size(data);
#else
    return lv_tlsf_block_size(data);
#endif
}

// Nearly always nothing is held, and the set would still hash the address.
bool isHeld(void* data) { return !held->empty() && held->contains(data); }

bool releaseQueued = false;

// Keeps the block, if any, until LVGL is off the stack, when what holdValue keeps goes too.
void hold(void* data = nullptr) {
    if (!std::exchange(releaseQueued, true)) whenIdle(releaseHeldMemory);
    if (data) held->insert(data);
}

// What LVGL allocated since each script that it calls began, innermost last, and has not yet released; and
// the depth at which the script's own code runs.
struct ScriptBlocks {
    int depth;
    uint64_t serial;  // later scripts have greater ones
    std::unordered_set<void*> born;
};
Immortal<std::vector<ScriptBlocks>> bornInScripts;
uint64_t lastScript = 0;

// Values that LVGL read through a pointer, each with the script in which it was given to LVGL.
Immortal<std::vector<std::pair<uint64_t, std::shared_ptr<const void>>>> heldValues;

void* born(void* data) {
    if (!bornInScripts->empty() && data && data != emptyBlock()) bornInScripts->back().born.insert(data);
    return data;
}

void forget(void* data) {
    for (auto& script : *bornInScripts) script.born.erase(data);
}

// Nothing of LVGL further up the stack than the script that it called last knows what LVGL allocated since
// that began, so what LVGL frees of that in a method that the script's own code calls can go at once, as a
// listener that makes and deletes in a loop, or draws, needs. Deeper, script code that a method runs as it
// reads its arguments frees it under the method. Nor can an object go that a held one has for its parent,
// which LVGL reads as it goes on with the held one.
bool mustHold(void* data) {
    if (!mustHold()) return false;
    if (bornInScripts->empty()) return true;
    const ScriptBlocks& innermost = bornInScripts->back();
    return runtime.depth > innermost.depth + 1 || !innermost.born.contains(data) ||
           heldParents->contains(data);
}

// Where LVGL went on using a deleted object, it may have given it children, styles, animations or widget data
// anew. These go before the object does, by its destructor once more: what the first one freed is still held,
// and LVGL's destructors clear what they free.
bool burying = false;

void bury(lv_obj_t* object) {
    // Read by hand: LVGL's accessors may check that an object is alive, which this one is not for LVGL.
    while (object->spec_attr && object->spec_attr->child_cnt) {
        __real_lv_obj_del(object->spec_attr->children[object->spec_attr->child_cnt - 1]);
    }
    __real__lv_obj_destruct(object);
    if (Node* node = Node::find(object)) node->objectFreed();
}

// Buries the held objects that `picks`, and those that burying them holds, then frees the blocks that
// `picks`.
void release(const auto& picks) {
    burying = true;
    for (std::vector<lv_obj_t*> objects;; objects.clear()) {
        std::erase_if(*heldObjects,
                      [&](lv_obj_t* object) { return picks(object) && (objects.push_back(object), true); });
        if (objects.empty()) break;
        for (lv_obj_t* object : objects) bury(object);
    }
    burying = false;
    heldParents->clear();
    for (const lv_obj_t* object : *heldObjects) heldParents->insert(object->parent);
    std::erase_if(*held, [&](void* data) {
        if (!picks(data)) return false;
        forget(data);
        __real_lv_mem_free(data);
        return true;
    });
}

// A held object may be the child of one that a step would release, as where a listener made an object, moved
// what LVGL goes on with into it and deleted both: LVGL reads the parent as it bubbles an event up from the
// child. So what stays held keeps the held objects that hold it.
std::unordered_set<const void*> ancestorsOfStaying(const std::unordered_set<void*>& born) {
    std::unordered_set<const void*> ancestors;
    for (lv_obj_t* object : *heldObjects) {
        if (born.contains(object)) continue;
        lv_obj_t* above = object->parent;
        while (born.contains(above) && isHeld(above) && ancestors.insert(above).second) above = above->parent;
    }
    return ancestors;
}

}  // namespace

bool isWithinHeldObject(const lv_obj_t* object) {
    return object && (isHeld(const_cast<lv_obj_t*>(object)) || isWithinHeldObject(object->parent));
}

// LVGL frees the object's block right after its destructor; nothing in between changes whether it is held.
void objectDestructed(lv_obj_t* object) {
    if (!mustHold(object)) return;
    heldObjects->push_back(object);
    heldParents->insert(object->parent);
}

bool isBurying() { return burying; }

void releaseHeldMemory() {
    releaseQueued = false;
    release([](const void*) { return true; });
    heldValues->clear();
}

uint64_t currentScript() { return bornInScripts->empty() ? 0 : bornInScripts->back().serial; }

void holdValue(uint64_t givenIn, std::shared_ptr<const void> value) {
    hold();
    heldValues->emplace_back(givenIn, std::move(value));
}

ScriptMemory::ScriptMemory() { bornInScripts->push_back({runtime.depth, ++lastScript, {}}); }

ScriptMemory::~ScriptMemory() {
    std::unordered_set<void*> born = std::move(bornInScripts->back().born);
    bornInScripts->pop_back();
    if (!bornInScripts->empty()) bornInScripts->back().born.merge(born);
}

bool runsInsideMethod() { return runtime.depth > (bornInScripts->empty() ? 0 : bornInScripts->back().depth); }

uint64_t steppingScript() {
    // Not from script code inside a method, which may still hold what the script made and freed before it.
    if (burying || bornInScripts->empty() || !mustHold() || runsInsideMethod()) return 0;
    return bornInScripts->back().serial;
}

void releaseWhatTheScriptFreed() {
    const uint64_t begun = steppingScript();
    if (!begun) return;
    // Burying may tell a live ancestor of a child deleted, whose listeners are scripts: they hold all until
    // the release is over, and may grow the stack of scripts.
    const size_t script = bornInScripts->size() - 1;
    const std::unordered_set<const void*> kept = ancestorsOfStaying(bornInScripts->back().born);
    release([script, &kept](const void* data) {
        void* block = const_cast<void*>(data);
        return (*bornInScripts)[script].born.contains(block) && !kept.contains(block);
    });
    // So are the values that LVGL was given since, and no longer reads.
    std::erase_if(*heldValues, [begun](const auto& value) { return value.first >= begun; });
}

}  // namespace kelv::ui

using namespace kelv::ui;

void* __wrap_lv_mem_alloc(size_t size) { return born(__real_lv_mem_alloc(size)); }

// A held block is freed already for LVGL, which may still free or resize it again where it goes on using what
// a script deleted: it stays held until its release.
void __wrap_lv_mem_free(void* data) {
    if (!data || data == emptyBlock() || isHeld(data)) return;
    if (mustHold(data)) return hold(data);
    forget(data);
    __real_lv_mem_free(data);
}

void* __wrap_lv_mem_realloc(void* data, size_t size) {
    const bool wasHeld = isHeld(data);
    if (!data || data == emptyBlock() || (!wasHeld && !mustHold(data))) {
        void* moved = __real_lv_mem_realloc(data, size);
        if (moved == data || !moved) return moved;
        forget(data);
        return born(moved);
    }
    if (!wasHeld && size && size <= blockSize(data)) return data;
    void* moved = lv_mem_alloc(size);
    if (!moved) return nullptr;
    std::memcpy(moved, data, std::min(size, blockSize(data)));
    hold(data);
    return moved;
}
