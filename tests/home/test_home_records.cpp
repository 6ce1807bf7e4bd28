/*
 * Checks how category and banner records, and the cloud replies that wrap them, are read from
 * JSON, written back, printed, copied and compared. The data-driven test sends each row's text
 * through one helper that parses and rewrites it, so a single string comparison covers defaults,
 * key order and refusal together. The remaining tests build records in memory and exercise their
 * text form, copying and equality. No state is shared between tests, so they can run in any order.
 */
#include "app/core/env.h"
#include "app/model/cloud/cloud_replies.h"
#include "app/net/net_service_catalog.h"
#include "support/test_registry.h"

#include <QTest>

namespace homerecords {
enum class Kind { category, categoryReply, banner, bannerReply };

// The record read from the text and written back compactly, or "fails".
QString roundTrip(Kind kind, const QString& text) {
  // Only a read error becomes "fails". Any other exception leaves this function, so a row that
  // expects "fails" also pins the type of the exception.
  try {
    switch (kind) {
      case Kind::category:
        // A single record takes an already parsed object, while the reply readers below take the
        // raw text and parse it themselves.
        return rec::compactText(CategoryModel::fromJson(rec::parseObject(text, "CategoryModel")).toJson());
      case Kind::categoryReply: return rec::compactText(categoryModelFromJson(text).toJson());
      case Kind::banner: return rec::compactText(Banner::fromJson(rec::parseObject(text, "Banner")).toJson());
      case Kind::bannerReply: return rec::compactText(bannerResponseFromJson(text).toJson());
    }
  } catch (const rec::ReadError&) {
  }
  return QStringLiteral("fails");
}

// JSON written with single quotes, which stay out of the way of C++ quotes.
QString J(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')); }

// Fields other than id and name keep their defaults, and the expected text in textForms relies on
// that: pid 0, parentName and image null, no children.
CategoryModel leaf(qint64 id, const char* name) {
  CategoryModel c;
  c.id = id;
  c.name = QString::fromUtf8(name);
  return c;
}
}  // namespace homerecords

using homerecords::J;
using homerecords::Kind;

// The macro has to stand at global scope, outside the namespace, and ahead of the first use of
// Kind as a test column.
Q_DECLARE_METATYPE(homerecords::Kind)

class HomeRecordsTest : public QObject {
  Q_OBJECT

 private slots:
  // Keys, defaults, number truncation, key order and the kinds that fail.
  void readAndWrite_data() {
    // Each row below must stream its values in this column order and with these types; QFETCH then
    // finds them by column name.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    // Shared by the rows that should all end as the same plain leaf. A field added to the record's
    // JSON changes this text and the longer literals below as well.
    const QString leafOut = J("{'id':3,'name':'a','pid':0,'parentId':0,'parentName':null,'children':[],'image':null}");
    QTest::newRow("category: 3.9 reads 3, pid and parentId 0, absent as null")
        << Kind::category << J("{'id':3.9,'name':'a','children':[]}") << leafOut;
    QTest::newRow("category: null pid reads 0")
        << Kind::category << J("{'id':3,'name':'a','pid':null,'parentId':null,'children':[]}") << leafOut;
    QTest::newRow("category: written in field order, other keys dropped")
        << Kind::category
        << J("{'image':'i','children':[{'id':5,'name':'c','children':[]}],'parentName':'p','parentId':2,'pid':1,'name':"
             "'n','id':4,'x':1}")
        << J("{'id':4,'name':'n','pid':1,'parentId':2,'parentName':'p','children':[{'id':5,'name':'c','pid':0,'"
             "parentId':0,'parentName':null,'children':[],'image':null}],'image':'i'}");
    // The service leaves "children" out of some leaves: missing or null is a leaf, not a broken reply.
    QTest::newRow("category: no children is a leaf") << Kind::category << J("{'id':3,'name':'a'}") << leafOut;
    QTest::newRow("category: null children is a leaf")
        << Kind::category << J("{'id':3,'name':'a','children':null}") << leafOut;
    QTest::newRow("category: null name") << Kind::category << J("{'id':1,'name':null,'children':[]}") << "fails";
    QTest::newRow("category: id as text") << Kind::category << J("{'id':'1','name':'a','children':[]}") << "fails";
    QTest::newRow("category: name as number") << Kind::category << J("{'id':1,'name':2,'children':[]}") << "fails";
    QTest::newRow("category: children as object")
        << Kind::category << J("{'id':1,'name':'a','children':{}}") << "fails";
    // The input keys come as data, msg, ret and are written as ret, msg, data, so the output order
    // does not follow the input.
    QTest::newRow("category reply") << Kind::categoryReply
                                    << J("{'data':[{'id':3,'name':'a','children':[]}],'msg':'ok','ret':200}")
                                    << (J("{'ret':200,'msg':'ok','data':[") + leafOut + "]}");
    QTest::newRow("category reply: no msg, ret 200")
        << Kind::categoryReply << J("{'ret':200,'data':[]}") << J("{'ret':200,'msg':'','data':[]}");
    QTest::newRow("category reply: no data")
        << Kind::categoryReply << J("{'ret':200,'msg':''}") << J("{'ret':200,'msg':'','data':[]}");
    QTest::newRow("category reply: a child without children")
        << Kind::categoryReply
        << J("{'ret':200,'msg':'','data':[{'id':1,'name':'a','children':[{'id':2,'name':'b'}]}]}")
        << J("{'ret':200,'msg':'','data':[{'id':1,'name':'a','pid':0,'parentId':0,'parentName':null,'children':["
             "{'id':2,'name':'b','pid':0,'parentId':0,'parentName':null,'children':[],'image':null}],'image':null}]}");
    // Of the three envelope keys only ret is required: a missing msg reads as an empty text and a
    // missing data as an empty list.
    QTest::newRow("category reply: no ret") << Kind::categoryReply << J("{'msg':'','data':[]}") << "fails";
    // This is valid JSON, but its root is an array, so it is refused as well.
    QTest::newRow("category reply: not an object") << Kind::categoryReply << "[]" << "fails";
    QTest::newRow("banner: absent as null")
        << Kind::banner << J("{'image':'u','id':1}")
        << J("{'id':1,'image':'u','link':null,'intervalTime':null,'linkType':null,'remark':null,'title':null}");
    QTest::newRow("banner: every field, 2.5 reads 2")
        << Kind::banner << J("{'id':1,'image':'u','link':'l','intervalTime':2.5,'linkType':1,'remark':'r','title':'t'}")
        << J("{'id':1,'image':'u','link':'l','intervalTime':2,'linkType':1,'remark':'r','title':'t'}");
    QTest::newRow("banner: no image") << Kind::banner << J("{'id':1}") << "fails";
    QTest::newRow("banner: link as number") << Kind::banner << J("{'id':1,'image':'u','link':3}") << "fails";
    // The banner reply writes data, msg, ret, the reverse of the category reply's order.
    QTest::newRow("banner reply") << Kind::bannerReply << J("{'ret':200,'msg':'','data':[{'id':1,'image':'u'}]}")
                                  << J("{'data':[{'id':1,'image':'u','link':null,'intervalTime':null,'linkType':null,'"
                                       "remark':null,'title':null}],'msg':'','ret':200}");
    QTest::newRow("banner reply: no ret") << Kind::bannerReply << J("{'msg':'','data':[]}") << "fails";
    // Text that is not JSON at all must end in the same error type as a wrong field, or the
    // exception would escape the helper.
    QTest::newRow("banner reply: broken text") << Kind::bannerReply << J("{'msg':") << "fails";
  }
  void readAndWrite() {
    QFETCH(Kind, kind);
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(homerecords::roundTrip(kind, text), written);
  }

  // The program's own "all" entry: its JSON and text form.
  void allEntry() {
    const QString image = kIsVellumo ? QStringLiteral("assets/icons/all_tag@2x.png")
                                     : QStringLiteral("assets/zantro/icons/all_tag@2x.png");
    const CategoryModel all = allTagCategory();
    // Here parentName is an empty text, not absent, so it is written as '' where a leaf writes
    // null. The image is joined on after the quote conversion, hence the escaped closing quote.
    QCOMPARE(
        rec::compactText(all.toJson()),
        J("{'id':0,'name':'all_tag','pid':0,'parentId':0,'parentName':'','children':[],'image':'") + image + "\"}");
    QCOMPARE(
        all.toString(),
        "CategoryModel(id: 0, name: all_tag, pid: 0, parentId: 0, parentName: , children: [], image: " + image + ")");
  }

  // Text forms with nested records, lists and absent values.
  void textForms() {
    CategoryModelReq reply;
    reply.ret = 200;
    reply.msg = QStringLiteral("ok");
    reply.data = {homerecords::leaf(1, "a")};
    QCOMPARE(
        reply.toString(),
        QStringLiteral("CategoryModelReq(ret: 200, msg: ok, data: [CategoryModel(id: 1, name: a, pid: 0, parentId: "
                       "0, parentName: null, children: [], image: null)])"));
    Banner b;
    b.id = 4;
    b.image = QStringLiteral("u");
    b.title = QStringLiteral("t");
    // Only data is set, so the text also shows the envelope's defaults: an empty msg prints
    // nothing after its colon and ret prints 0.
    BannerResponse banners;
    banners.data = {b};
    QCOMPARE(banners.toString(),
             QStringLiteral("BannerResponse(data: [Banner(id: 4, image: u, link: null, intervalTime: "
                            "null, linkType: null, remark: null, title: t)], msg: , ret: 0)"));
  }

  // copyWith: an unnamed field is kept, parentName given as absent clears.
  void copyWithKeepsOrClears() {
    // Each of these fields gets a value other than its default, so a copy that dropped one would
    // no longer equal the parent.
    CategoryModel parent = homerecords::leaf(2, "two");
    parent.pid = 7;
    parent.parentName = QStringLiteral("p");
    parent.image = QStringLiteral("i");
    const QList<CategoryModel> kids{homerecords::leaf(20, "k")};
    const CategoryModel withKids = parent.copyWith({.children = kids});
    QCOMPARE(withKids.children, kids);
    // An empty list counts as a given value and replaces the children. Equality with the parent
    // then shows that pid 7, "p" and "i" survived both copies.
    QCOMPARE(withKids.copyWith({.children = QList<CategoryModel>{}}), parent);
    // A parentName given as nullopt must stay distinct from one not named at all: this call clears
    // "p", while the copy that names only the id keeps it.
    const CategoryModel cleared = parent.copyWith({.parentName = std::nullopt});
    QVERIFY(!cleared.parentName);
    QCOMPARE(cleared.copyWith({.parentName = QStringLiteral("p")}), parent);
    QCOMPARE(parent.copyWith({.id = 9}).parentName, std::optional<QString>(QStringLiteral("p")));
  }

  // Equality compares the whole tree, children in order.
  void equalityFollowsChildOrder() {
    CategoryModel a = homerecords::leaf(1, "a");
    a.children = {homerecords::leaf(2, "x"), homerecords::leaf(3, "y")};
    CategoryModel b = a;
    QCOMPARE(a, b);
    // Equal records must hash alike. The hashes of unequal records are not compared, since they
    // may collide.
    QCOMPARE(a.hashCode(), b.hashCode());
    // The same two children in the order y, x: only the order differs from a.
    b.children = {a.children[1], a.children[0]};
    QVERIFY(a != b);
    CategoryModel c = a;
    // Adds a grandchild under the second child of the copy; a keeps its own list, because Qt's
    // containers detach on write. The difference lies two levels down, so a comparison that
    // stopped at the direct children's own fields would miss it.
    c.children[1].children = {homerecords::leaf(4, "z")};
    QVERIFY(a != c);
    CategoryModelReq one;
    one.data = {a};
    CategoryModelReq two;
    two.data = {b};
    // Both replies keep the default ret and msg, so the difference can only come from comparing
    // data.
    QVERIFY(one != two);
  }
};

ZANTRO_TEST(HomeRecordsTest)
#include "test_home_records.moc"
