#pragma once
// Makers of new elements with the defaults the editor starts from. Each new
// model gets a fresh ribbonUUID; each wrapper a second, independent one.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/ribbons/ribbon_model.h"

#include <QSizeF>

TextRibbonModel makeTextModel();
// The wrapper of a new text element showing the given content.
EditRibbonBaseModel makeBaseTextModel(const QString& content);

SerialRibbonModel makeSerialModel();

// timestamp stays 0; the toolbar sets the current moment before adding it.
TimeRibbonModel makeTimeModel();

BarcodeRibbonModel makeBarcodeModel();
EditRibbonBaseModel makeBaseBarcodeModel();

QrRibbonModel makeQrModel();
EditRibbonBaseModel makeBaseQrModel();

ImageRibbonModel makeImageModel();
// The wrapper of a new image element for a picture already in place; the
// caller gives the picture's size in millimetres.
EditRibbonBaseModel makeBaseImageModel(qint64 isVip, const QString& imageSrc, double width, double height);

ResourceRibbonModel makeResourceModel(const QString& imageSrc);

FrameRibbonModel makeFrameModel(const QString& imageSrc);
// A new frame sized for the label: half the label's width, the picture's
// proportions (pictureSize in pixels), the catalog item's isVip. A picture
// without a usable size (a side of 0, negative or not finite) keeps the
// proportions of the default frame instead of giving an endless height.
FrameRibbonModel makeLabelFrameModel(const QString& imageSrc, double templateWidthMM, const QSizeF& pictureSize,
                                     qint64 isVip);

ShapeRibbonModel makeShapeModel();
LineRibbonModel makeLineModel();
// Three rows of two default cells.
TableRibbonModel makeTableModel();
