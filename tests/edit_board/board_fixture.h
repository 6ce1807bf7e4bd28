/*
 * Plays the editor's document for a BoardCanvas under test. The board reads elements, selection
 * and template through the const getters; its commands change the public fields at once and
 * announce the result with changed(). Tests also write those fields directly to set a scene, which
 * announces nothing. An undo step shows as one more in records, counted by record() and also
 * inside rotation and deletion.
 */
#pragma once
// A document for the board tests: elements, selection, in-place flags and
// recorded steps kept as plain values, so each test sees exactly which
// commands the board sent.
#include "app/pages/edit/board/board_document.h"
#include "app/render/scene_builder.h"

#include <QSet>
#include <QTemporaryDir>
#include <cmath>

class FixtureDocument : public board::BoardDocument {
 public:
  explicit FixtureDocument(double wmm = 50, double hmm = 30) {
    t_ = makeTemplateModel("board");
    t_.width = wmm;
    t_.height = hmm;
  }
  TemplateModel t_;
  QList<render::SceneElement> items;
  QList<qint64> selection;
  QSet<qint64> editing;
  bool shortcutsOn = true;
  int records = 0;
  QTemporaryDir folder;
  QList<QPair<QList<qint64>, int>> rotations;
  QList<QList<qint64>> deletions;

  // Tags count up from 1 in the order of adding, so tests can name them as literals, provided
  // everything is added before anything is deleted.
  qint64 add(RibbonType type, const QRectF& r, bool locked = false) {
    render::SceneElement e;
    e.type = type;
    e.tag = items.size() + 1;
    e.facts.type = type;
    e.geometry.x = r.x();
    e.geometry.y = r.y();
    e.geometry.width = r.width();
    e.geometry.height = r.height();
    e.geometry.isLock = locked;
    e.geometry.tag = e.tag;
    items << e;
    return e.tag;
  }
  // The tag must come from add(): an unknown one yields the first element. Don't keep the
  // reference across a later add(), which may move the list's storage.
  render::SceneElement& item(qint64 tag) {
    for (auto& e : items)
      if (e.tag == tag) return e;
    return items.first();
  }

  TemplateModel templateModel() const override { return t_; }
  // Each element with the model its stored data gives, as the editor's
  // document hands its elements to the renderer.
  QList<render::SceneElement> elements() const override {
    // Models are filled in on the copy only, so a wrapper a test replaces later through item() is
    // decoded afresh.
    QList<render::SceneElement> out = items;
    for (render::SceneElement& e : out)
      if (!e.model) e.model = render::paintedModelOf(e.wrapper);
    return out;
  }
  // The editor's own document says nothing when a geometry is set as it was.
  bool quietWhenUnchanged = false;
  void setGeometry(qint64 tag, const EditRibbonLocationModel& g) override {
    if (quietWhenUnchanged && item(tag).geometry == g) return;
    item(tag).geometry = g;
    emit changed();
  }
  QList<qint64> selectedTags() const override { return selection; }
  void select(const QList<qint64>& tags, bool addMore) override {
    if (!addMore) selection.clear();
    // Appended in order and without a check for duplicates: taking 1 out of {1, 2} and adding it
    // again gives {2, 1}.
    selection << tags;
    emit changed();
  }
  void deselect(const QList<qint64>& tags) override {
    selection.removeIf([&](qint64 t) { return tags.contains(t); });
    emit changed();
  }
  void cancelTap() override {
    if (selection.isEmpty()) return;
    selection.clear();
    emit changed();
  }
  // Edited tags win over flagged ones and switch the shortcuts off; flagged tags alone leave the
  // shortcuts as they are; two empty lists end all editing.
  void setInPlaceEditing(const QList<qint64>& flagged, const QList<qint64>& edited) override {
    if (!edited.isEmpty()) {
      for (qint64 t : edited) editing.insert(t);
      shortcutsOn = false;
    } else if (!flagged.isEmpty()) {
      for (qint64 t : flagged) editing.insert(t);
    } else {
      editing.clear();
      shortcutsOn = true;
    }
    emit changed();
  }
  bool isEditingInPlace(qint64 tag) const override { return editing.contains(tag); }
  void record() override { ++records; }
  void rotateRibbon(const QList<qint64>& tags, int degrees) override {
    rotations << qMakePair(tags, degrees);
    // Wraps at a full turn: 270 + 180 is stored as 90.
    for (qint64 t : tags) item(t).geometry.rotation = std::fmod(item(t).geometry.rotation + degrees, 360.0);
    ++records;
    emit changed();
  }
  void deleteRibbon(const QList<qint64>& tags) override {
    deletions << tags;
    items.removeIf([&](const render::SceneElement& e) { return tags.contains(e.tag); });
    // Cleared before changed() goes out, so no listener finds a selected tag without its element.
    selection.clear();
    ++records;
    emit changed();
  }
  QString templateFolder() const override { return folder.path(); }
};
