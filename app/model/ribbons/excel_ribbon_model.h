/*
 * Nests four records: a binding holds sheets, a sheet holds rows, a row holds cells. The binding
 * names its sheet and rows by sheetName and selectedIndexes, and the look-ups of
 * ExcelRibbonModelEX follow these into sheetModelList. The loaded sheets are local to the run, so
 * a binding read from a template can name a sheet while sheetModelList is still empty.
 */
#pragma once
// The spreadsheet binding element and the opened spreadsheet it carries in
// memory (sheets, rows, cells). Only the five binding keys are written into
// a template; the rest is read when present and lives for the run.
#include "app/model/record/record.h"

// Copies replace only columnIndexLetter.
#define ZANTRO_EXCEL_CELL_MODEL_FIELDS(F)                                                         \
  F(qint64, rowIndex, "rowIndex", 0, rec::kKept)                                                  \
  F(qint64, columnIndex, "columnIndex", 0, rec::kKept)                                            \
  F(std::optional<QString>, value, "value", std::nullopt, rec::kKept)                             \
  F(std::optional<QString>, columnIndexLetter, "columnIndexLetter", std::nullopt, rec::kOptional) \
  F(std::optional<QString>, type, "type", std::nullopt, rec::kKept)                               \
  F(std::optional<QString>, formula, "formula", std::nullopt, rec::kKept)                         \
  F(std::optional<QString>, comment, "comment", std::nullopt, rec::kKept)                         \
  F(std::optional<QString>, style, "style", std::nullopt, rec::kKept)                             \
  F(std::optional<QString>, sheetName, "sheetName", std::nullopt, rec::kKept)                     \
  F(std::optional<qint64>, sheetIndex, "sheetIndex", std::nullopt, rec::kKept)

struct ExcelCellModel {
  ZANTRO_RECORD(ExcelCellModel, ZANTRO_EXCEL_CELL_MODEL_FIELDS)
};

// Look-ups find a cell by its own columnIndex or columnIndexLetter, not by its place in
// rowDataList, so a row may leave cells out.
#define ZANTRO_EXCEL_SHEET_CELL_MODEL_FIELDS(F)    \
  F(qint64, index, "index", 0, rec::kOptional)     \
  F(bool, select, "select", false, rec::kOptional) \
  F(QList<ExcelCellModel>, rowDataList, "rowDataList", {}, rec::kOptional)

struct ExcelSheetCellModel {
  ZANTRO_RECORD(ExcelSheetCellModel, ZANTRO_EXCEL_SHEET_CELL_MODEL_FIELDS)
};

// The place of a row in cells is its row number, counted from 0. selectedIndexes refers to this
// place, not to the row's index field.
#define ZANTRO_EXCEL_SHEET_MODEL_FIELDS(F)                          \
  F(QList<ExcelSheetCellModel>, cells, "cells", {}, rec::kOptional) \
  F(QString, name, "name", {}, rec::kOptional)

struct ExcelSheetModel {
  ZANTRO_RECORD(ExcelSheetModel, ZANTRO_EXCEL_SHEET_MODEL_FIELDS)
};

// The first five rows are the stored binding and the kLocal rows are run-time state. A new kLocal
// row must also be appended in excelRibbonModelRunTimeJson, or snapshots and copies lose it. The
// key "seletedIndexs" must stay spelled so, because stored templates carry it.
#define ZANTRO_EXCEL_RIBBON_MODEL_FIELDS(F)                                    \
  F(QString, fileName, "fileName", {}, rec::kOptional)                         \
  F(QList<qint64>, selectedIndexes, "seletedIndexs", {}, rec::kOptional)       \
  F(QString, sheetName, "sheetName", {}, rec::kOptional)                       \
  F(bool, firstRowSelected, "firstRowSelected", true, rec::kOptional)          \
  F(QString, md5, "md5", {}, rec::kOptional)                                   \
  F(std::optional<QString>, filePath, "filePath", std::nullopt, rec::kLocal)   \
  F(QList<ExcelSheetModel>, sheetModelList, "sheetModelList", {}, rec::kLocal) \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)                        \
  F(bool, err, "err", false, rec::kLocal)                                      \
  F(QString, searchWord, "searchWord", {}, rec::kLocal)                        \
  F(QString, reload, "reload", {}, rec::kLocal)                                \
  F(qint64, isVip, "isVip", 0, rec::kLocal)

// There is no x, y, width or height here, which is why the geometry functions give zero geometry
// for this element.
struct ExcelRibbonModel {
  ZANTRO_RECORD(ExcelRibbonModel, ZANTRO_EXCEL_RIBBON_MODEL_FIELDS)
};

// The sheets are not in this text; use excelRibbonModelRunTimeJson where they must survive.
QString excelRibbonModelToJson(const ExcelRibbonModel& model);
ExcelRibbonModel excelRibbonModelFromJson(const QString& text);
