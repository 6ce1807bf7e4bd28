#pragma once
// One registration per element kind. A kind lives in one folder
// (app/pages/edit/elements/<kind>/; the spreadsheet binding, which has no
// panel or editor here, registers beside this file and keeps its code in
// app/pages/edit/excel/) whose <folder>_registration.cpp fills the kind's
// entry in every layer's table at once: the model's row (codec, maker,
// stored-code check), the renderer's entry (painter, handles), the board's
// hooks, the property panel, the editing state's entry, the insert bar's and,
// for a kind a spreadsheet column binds to, the binding's. Each layer keeps
// its own table and its test that no kind of the model's table is missing
// there; the code of records and painters stays in its own layer, only the
// act of registering lives here. The tables are given as arguments, so a
// test registers kinds into tables of its own.
//
// The program registers every kind once at start-up (registerProgramKinds);
// afterwards the program's tables are only read.
class RibbonKindTable;
class RibbonPanelRegistry;
class ElementEditKinds;
class InsertBarTable;
class SheetColumnKinds;
namespace render {
class KindRegistry;
}
namespace board {
class ElementHookTable;
}

struct ElementKindTables {
  RibbonKindTable& model;
  render::KindRegistry& painters;
  board::ElementHookTable& boardHooks;
  RibbonPanelRegistry& panels;
  ElementEditKinds& editing;
  InsertBarTable& insertBar;
  SheetColumnKinds& sheetColumns;  // the kinds a spreadsheet column binds to
};

// The program's tables (as the accessors answer: a stand-in's while one
// lives).
ElementKindTables programKindTables();

// For a test that runs the program's code (the editor, the board, printing)
// with kinds of its own: while this lives, the program's accessors answer
// with the given tables; the program's own tables stay as they were.
class ScopedKindTablesStandIn {
 public:
  explicit ScopedKindTablesStandIn(const ElementKindTables& tables);
  ~ScopedKindTablesStandIn();
  ScopedKindTablesStandIn(const ScopedKindTablesStandIn&) = delete;
  ScopedKindTablesStandIn& operator=(const ScopedKindTablesStandIn&) = delete;
};

// Every kind, in the order of the model's table.
void registerElementKinds(const ElementKindTables& tables);
// registerElementKinds(programKindTables()), once for the run (further calls
// do nothing).
void registerProgramKinds();

// The kinds' own registrations, one per kind.
void registerTextKind(const ElementKindTables& tables);
void registerBarcodeKind(const ElementKindTables& tables);
void registerQrKind(const ElementKindTables& tables);
void registerFrameKind(const ElementKindTables& tables);
void registerTimeKind(const ElementKindTables& tables);
void registerResourceKind(const ElementKindTables& tables);
void registerImageKind(const ElementKindTables& tables);
void registerTableKind(const ElementKindTables& tables);
void registerShapeKind(const ElementKindTables& tables);
void registerLineKind(const ElementKindTables& tables);
void registerSerialKind(const ElementKindTables& tables);
void registerExcelKind(const ElementKindTables& tables);
