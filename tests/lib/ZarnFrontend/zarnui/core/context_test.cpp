/*
 * Checks how UI contexts are numbered, opened, closed, updated and shut down. An id from
 * create_context has to be opened before elements are made in it, while open_new_context hands a
 * test one that is already open. Breaking that order ends the process, so those cases run as death
 * tests that match the text of the error table. Text changes and update requests are queued on the
 * context, and process_updates applies them, so the update tests compare an element before and
 * after a pass.
 */
#include "ui_fixture.hpp"

#include "zarnui/context.hpp"
#include "zarnui/document.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace zarnui;
using zarnui_test::Probe;
using zarnui_test::UiTest;

constexpr std::uint32_t update_mask = event_bit(EventType::Update);

// Reads the first child alone. Text with a line break is parsed into several nodes, so only the
// part before the break would come back.
std::string inner_text(Element* element) {
    Rml::Element* child = element->get_base()->GetFirstChild();
    return zarnui_test::text_of(child);
}

TEST_F(UiTest, IdsOfContextsRootsAndElements) {
    // The exact numbers hold for the first context a test creates, so no other may be created
    // above this line. In hex, 1048576 is 0x00100000 and the element's 1074790401 is 0x40100001;
    // the decimal form is also what goes into the element's id string.
    const ContextId first = create_context();
    EXPECT_EQ(first.slot_id, 1048576u);
    EXPECT_EQ(first.get_root_element()->get_resource_id().slot_id, 1048576u);
    EXPECT_EQ(first.get_root_element()->get_type_name(), "Document");

    first.open();
    Element* element = first.create_element<Element>(first.get_root_element(), 0u, "div", false);
    EXPECT_EQ(element->get_resource_id().slot_id, 1074790401u);
    EXPECT_EQ(element->get_id(), "Element-1074790401");
    EXPECT_EQ(element->get_base()->GetId(), "Element-1074790401");
    first.close();

    const ContextId second = create_context();
    EXPECT_NE(second.slot_id, first.slot_id);
    // Roots of different contexts share the same resource id, so a ResourceId means something only
    // together with its context.
    EXPECT_EQ(second.get_root_element()->get_resource_id().slot_id, 1048576u);
    EXPECT_EQ(find_context_by_document(second.get_rml_document()), second);
    EXPECT_EQ(find_context_by_document(nullptr), ContextId::null());
}

TEST_F(UiTest, CaptureFlagsOfLiveAndUnknownContexts) {
    const ContextId id = create_context();
    EXPECT_TRUE(id.captures_input());
    EXPECT_TRUE(id.captures_mouse());
    // The capture queries answer false for an id that names no context, whereas open() on such an
    // id is fatal (code 1 in the table below).
    EXPECT_FALSE(ContextId{id.slot_id + 1}.captures_input());
    EXPECT_FALSE(ContextId{0x00200000u}.captures_mouse());
}

TEST_F(UiTest, FocusedElementWithEmptyIdIsTheRootWrapper) {
    const ContextId id = open_new_context();
    Element* element = id.create_element<Element>(id.get_root_element(), 0u, "div", false);
    element->enable_focus();
    ASSERT_TRUE(element->focus());
    EXPECT_EQ(id.get_focused_element(), element);

    // The RmlUi element keeps the focus, but with its id string cleared it can't be matched to its
    // own object any more. What comes back is a plain Element carrying the root's resource id, and
    // not the Document object itself.
    element->get_base()->SetId("");
    Element* found = id.get_focused_element();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->get_resource_id().slot_id, 1048576u);
    EXPECT_NE(found, id.get_root_element());
    EXPECT_EQ(found->get_type_name(), "Element");
}

TEST_F(UiTest, OpenIfNotAlreadyAndTryClose) {
    const ContextId id = create_context();
    // With nothing open this returns the null id and goes on, unlike close(), which is fatal in
    // that state (code 2). open_if_not_already likewise answers false where a second open() would
    // end the process.
    EXPECT_EQ(try_close_current_context(), ContextId::null());
    EXPECT_TRUE(id.open_if_not_already());
    EXPECT_FALSE(id.open_if_not_already());
    EXPECT_EQ(get_current_context(), id);
    EXPECT_EQ(try_close_current_context(), id);
    EXPECT_EQ(try_close_current_context(), ContextId::null());
}

// One misuse: the name shown in a failure's trace, the index of the expected message in the error
// table, and the steps that must end the process.
struct FatalCase {
    const char* name;
    std::uint32_t code;
    std::function<void(UiTest&)> call;
};

TEST_F(UiTest, ErrorMessagesOfTheTable) {
    EXPECT_STREQ(context_error_message(0), "Attempted to open a UI context without closing another UI context");
    EXPECT_STREQ(context_error_message(16),
                 "Attempted to destroy a UI resource that doesn't exist in the current context");
    // Code 20 still has a message of its own; 21 is past the table and gets the fallback text.
    EXPECT_STREQ(context_error_message(20), "Internal error in UI context");
    EXPECT_STREQ(context_error_message(21), "Unknown UI context error");
}

using UiDeathTest = UiTest;

// Opens the context and returns the id of an element destroyed in it.
ResourceId destroyed_element(ContextId id) {
    // The context is left open on return. The stale cases need that: their argument is evaluated
    // first, so the outer call then runs in an open context and fails on the dead id, not on a
    // missing context.
    id.open();
    Element* element = id.create_element<Element>(id.get_root_element(), 0u, "div", false);
    const ResourceId resource = element->get_resource_id();
    id.get_root_element()->remove_child(resource, true);
    return resource;
}

// Each case ends the process with status 1 after the box shows the code's message.
TEST_F(UiDeathTest, MisuseIsFatal) {
    // In this style each death test runs the test binary again up to its own EXPECT_EXIT, instead
    // of carrying on from a fork of a process that may have threads. The case list is therefore
    // built anew in each child and must come out the same.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<FatalCase> cases = {
        {"double open", 0,
         [](UiTest&) {
             const ContextId id = create_context();
             id.open();
             id.open();
         }},
        {"open another while one is open", 0,
         [](UiTest&) {
             const ContextId a = create_context();
             const ContextId b = create_context();
             a.open();
             b.open();
         }},
        {"close with none open", 2, [](UiTest&) { create_context().close(); }},
        {"close another id", 3,
         [](UiTest&) {
             const ContextId a = create_context();
             const ContextId b = create_context();
             a.open();
             b.close();
         }},
        {"stale destroy_resource", 16,
         [](UiTest&) {
             const ContextId id = create_context();
             id.destroy_resource(destroyed_element(id));
         }},
        {"stale queue_element_update", 9,
         [](UiTest&) {
             const ContextId id = create_context();
             id.queue_element_update(destroyed_element(id));
         }},
        {"get_focused_element with none open", 6, [](UiTest&) { create_context().get_focused_element(); }},
        {"open an unknown id", 1, [](UiTest&) { ContextId{0x00300005u}.open(); }},
        {"element with no context open", 5,
         [](UiTest&) {
             const ContextId id = create_context();
             Element element(ResourceId{0x40100001u}, id.get_root_element(), 0u, "div", false);
         }},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The message is pasted in as a regular expression, so special characters in it would need
        // escaping. The (.|\n)* part lets any number of lines stand between the message and the
        // exit line.
        const std::string pattern = std::string("Fatal error in mod - ") + context_error_message(c.code) +
                                    "\\.(.|\n)*Exiting with exit status '1'\\. Function context_error";
        EXPECT_EXIT(c.call(*this), ::testing::ExitedWithCode(1), pattern);
    }
}

TEST_F(UiTest, SecondThreadWaitsWhileOneHoldsTheContext) {
    const ContextId id = create_context();
    id.open();
    std::atomic<bool> started{false};
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        started = true;
        id.open();
        acquired = true;
        id.close();
    });
    // Waits until the other thread is really running, as otherwise the check below could pass
    // merely because it hadn't started. The sleep then gives it time to reach open(), which has to
    // block there; on the same thread a second open() would be fatal instead.
    while (!started) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(acquired.load());
    id.close();
    // The thread uses this function's locals by reference, so it has to end before they do, and
    // acquired is final only after the join.
    other.join();
    EXPECT_TRUE(acquired.load());
}

TEST_F(UiTest, UpdatePassOrder) {
    const ContextId id = open_new_context();
    Probe* probe = id.create_element<Probe>(id.get_root_element(), 0u, "div", true);
    Probe* label = id.create_element<Probe>(id.get_root_element(), 0u, "div", true);
    // The creation queued both for their first update.
    id.process_updates();
    EXPECT_EQ(probe->count(EventType::Update), 1);
    EXPECT_EQ(label->count(EventType::Update), 1);

    int seen = 0;
    probe->on_event = [&](const Event& event) {
        if (event.type == EventType::Update && seen++ == 0) {
            // Both calls are made while the pass is delivering events. The text still lands in
            // this pass, so texts are applied after the update events, while the update request is
            // kept for the next pass.
            label->set_text("same pass");
            label->queue_update();
        }
    };
    probe->queue_update();
    probe->queue_update();
    id.process_updates();
    EXPECT_EQ(probe->count(EventType::Update), 2) << "a double queue gives one event";
    EXPECT_EQ(inner_text(label), "same pass");
    EXPECT_EQ(label->count(EventType::Update), 1) << "queued during the pass, arrives in the next";
    id.process_updates();
    EXPECT_EQ(label->count(EventType::Update), 2);
    EXPECT_EQ(probe->count(EventType::Update), 2);
}

TEST_F(UiTest, UpdateOfTheRootAndTextOfADestroyedElement) {
    const ContextId id = open_new_context();
    Element* doomed = id.create_element<Element>(id.get_root_element(), 0u, "div", true);
    Element* kept = id.create_element<Element>(id.get_root_element(), 0u, "div", true);
    doomed->set_text("gone");
    kept->set_text("kept");
    // The doomed element goes while its text is still queued. The pass must drop that entry and
    // still apply the one for kept; asking for an update of an element already destroyed is what
    // ends the process (code 9).
    id.get_root_element()->remove_child(doomed->get_resource_id(), true);
    id.queue_element_update(id.get_root_element()->get_resource_id());
    id.process_updates();
    EXPECT_EQ(inner_text(kept), "kept");
}

TEST_F(UiTest, QueuedChangesWaitForThePass) {
    const ContextId id = open_new_context();
    Element* label = id.create_element<Element>(id.get_root_element(), 0u, "div", true);
    label->set_text("one");
    // The second text replaces the first before either reaches the RmlUi element, which has no
    // children until the pass.
    label->set_text("two");
    EXPECT_EQ(label->get_base()->GetNumChildren(), 0);
    id.process_updates();
    EXPECT_EQ(inner_text(label), "two");
}

TEST_F(UiTest, LooseElementDestroyedEarlierIsNotVisitedAtShutdown) {
    const ContextId id = open_new_context();
    // The cast picks the overload that wraps an existing RmlUi element, so the parent of the next
    // two elements is a wrapper around the document and not the context's root.
    Element* wrapper = id.create_element<Element>(static_cast<Rml::Element*>(id.get_rml_document()));
    Element* loose = id.create_element<Element>(wrapper, 0u, "div", false);
    Element* stays = id.create_element<Element>(wrapper, 0u, "div", false);
    (void)stays;
    // Shutdown still has the other element to destroy, but must not come across this one again; an
    // error there would leave a message in the box list.
    id.destroy_element(loose);
    id.close();
    destroy_all_contexts();
    EXPECT_TRUE(zarnui_test::boxed_messages().empty());
}

} // namespace
