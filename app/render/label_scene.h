#pragma once
// Everything the renderer needs to draw one label, as a plain value: the
// canvas and label geometry, the pictures already decoded, the elements in
// drawing order and, for the editing board, its overlays. Nothing here
// refers to a widget or a view model.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/edit_ribbon_location_model.h"
#include "app/model/ribbon_kinds.h"
#include "app/render/board_geometry.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <optional>

namespace render {

enum class RenderMode {
  edit,     // the editing board: every layer and overlay
  preview,  // the full preview: paper and label background under the printable layer
  print,    // the printable layer alone, cut to the printable area
};

struct SceneElement {
  RibbonType type = RibbonType::empty;
  qint64 tag = 0;
  EditRibbonLocationModel geometry;  // board dots on the canvas (turned box at 90 and 270)
  HandleFacts facts;
  QRectF circularRect;          // last laid-out arc text rectangle, if any
  EditRibbonBaseModel wrapper;  // the element's stored data
  // The element's model, what its painter draws: decoded once where the
  // scene is built (the editor gives the one it holds); none when the data
  // cannot be read.
  std::optional<RibbonModel> model;
  QList<QList<qint64>> selectedCells;  // a table's selected cells as [row, column], edit mode only

  // The model if it is an M, else null.
  template <class M>
  [[nodiscard]] const M* modelIf() const {
    return model ? model->getIf<M>() : nullptr;
  }
};

// One snapping target and the line drawn for it.
struct AlignLine {
  qint64 tag = -1;
  std::optional<QLineF> vLine;
  std::optional<QLineF> hLine;
  bool operator==(const AlignLine&) const = default;
};

struct EditOverlay {
  double zoom = 1;
  double pointSize = 30;   // kBoardPointsize in the board's pixels
  double uiUnit = 1;       // uiRatio(1): design units to the board's pixels
  QList<qint64> selected;  // tags, in selection order
  std::optional<QRectF> band;
  QList<AlignLine> alignLines;
  qint64 labelTag = -1;
  bool grid = false;
  bool saving = false;  // a save or export capture: no printable-area outline
};

// The printer's dot grid over the canvas: dots per canvas unit and a dot
// corner (the label's top-left corner), as the print pipeline lays the
// page. Codes take their module sizes and places from it wherever the
// picture is drawn, so the board shows each code as it prints. None (0
// per unit): codes snap to the pixels of the device they are drawn on.
struct PrinterDots {
  double perUnit = 0;
  QPointF origin;
  bool operator==(const PrinterDots&) const = default;
};

struct LabelScene {
  double canvasSide = 1920;
  QRectF labelRect;                // on the canvas
  QRectF printableRect;            // relative to the label's top-left corner; empty: none known
  qint64 rotation = 0;             // the template's rotation, turns the paper picture
  QImage paperPicture;             // the paper's own picture, stretched to the label
  bool hasBackgroundText = false;  // bgColorImgStr not empty: the label base stays clear
  QImage backgroundPicture;
  bool backgroundStretched = false;  // a web picture fills the label; a file keeps its aspect
  double labelRadius = 6;
  // The template's folder: local pictures are read only from there, the
  // cache or the picture history.
  QString pictureFolder;
  // The printer model is a half-inch one: frames draw as three slices.
  bool halfInch = false;
  PrinterDots printerDots;
  QList<SceneElement> elements;  // drawing order, bottom first
  EditOverlay overlay;

  [[nodiscard]] bool isSelected(qint64 tag) const { return overlay.selected.contains(tag); }
};

}  // namespace render
