#pragma once
// The built-in kinds for the tests of the layers below the pages, which must
// run without the editor: the model's rows and the renderer's entries of
// every kind, in the program's order, from the same per-kind parts the kinds'
// registrations use (app/model/ribbon_kind_rules.h, app/render/kind_entries.h).
// The kinds area checks that these agree with the program's registration.
class RibbonKindTable;
namespace render {
class KindRegistry;
}

namespace ztest {

void addModelLayerKinds(RibbonKindTable& kinds);
void addRenderLayerKinds(render::KindRegistry& painters);

// The program's tables filled for an area below the pages (ZANTRO_TEST_KINDS).
void useModelLayerKinds();
void useRenderLayerKinds();
// Every kind's whole registration with its board hooks and panels kept out
// of the program's tables: for the board's tests, which drive the canvas
// with no kind's own board code (the kinds' areas test that).
void useProgramKindsWithoutBoardCode();

}  // namespace ztest
