// The pictures the host draws: each element where the vessels put it, read
// back with an XML parser; the files render with rsvg-convert, and one
// rendered picture is looked at pixel by pixel.
#include "picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "host_run.h"
#include "host_test.h"

namespace {

using testsupport::HostTest;

double Attr(const pugi::xml_node& n, const char* name) { return n.attribute(name).as_double(NAN); }

struct Page {
    double x, y;
};

class PictureTest : public HostTest {
protected:
    // Parses the picture; fails the test when it is not well-formed XML.
    void Read(const std::string& svg) {
        text = svg;
        pugi::xml_parse_result parsed = doc.load_string(svg.c_str());
        ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
        ASSERT_STREQ(doc.document_element().name(), "svg");
    }
    pugi::xml_node View(const char* name) {
        return doc.select_node((std::string("//g[@class='view'][@data-view='") + name + "']").c_str()).node();
    }
    pugi::xpath_node_set All(const char* view, const char* element, const char* cls,
                             const std::string& vessel) {
        std::string q =
            std::string(".//") + element + "[@class='" + cls + "'][@data-vessel='" + vessel + "']";
        return View(view).select_nodes(q.c_str());
    }
    pugi::xml_node One(const char* view, const char* element, const char* cls, const std::string& vessel) {
        pugi::xpath_node_set s = All(view, element, cls, vessel);
        EXPECT_EQ(s.size(), 1u) << element << "." << cls << " of " << vessel << " in " << view;
        return s.empty() ? pugi::xml_node() : s.first().node();
    }
    double Scale(const char* view) { return Attr(View(view), "data-scale"); }
    // Where a global position lies in a view, from where the hull of `at`
    // (standing at `where`) is drawn.
    Page Place(const char* view, const host::Vessel* at, const VECTOR3& p) {
        pugi::xml_node hull = One(view, "circle", "hull", at->name);
        double s = Scale(view);
        bool top = std::string(view) == "top";
        double du = top ? p.x - at->pos.x : p.z - at->pos.z;
        double dv = top ? p.z - at->pos.z : p.y - at->pos.y;
        return {Attr(hull, "cx") + du * s, Attr(hull, "cy") - dv * s};
    }

    std::string text;
    pugi::xml_document doc;
};

constexpr double kPx = 0.011;  // the file's coordinates have two decimals

// How long a lander's thruster arrow is, m: its main engine's reaches 0.8 of
// the hull's 7 m radius, and the others scale with the square root of their
// share of its 69,299 N, so that the 200 N attitude thrusters still show.
double LanderArrow(double thrust) {
    if (thrust == 69299) return 5.6;
    if (thrust == 19299) return 2.9552345;  // 5.6·√(19299/69299)
    if (thrust == 200) return 0.30084274;   // 5.6·√(200/69299)
    ADD_FAILURE() << "no lander thruster of " << thrust << " N";
    return 0;
}

// The least and greatest page coordinates of a polygon's points.
struct Box {
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
};

Box Bounds(const pugi::xml_node& polygon) {
    Box box;
    std::string points = polygon.attribute("points").as_string();
    for (size_t at = 0; at < points.size();) {
        double p[2];
        int used = 0;
        if (std::sscanf(points.c_str() + at, "%lf,%lf%n", &p[0], &p[1], &used) != 2) {
            ADD_FAILURE() << "bad points: " << points;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            box.lo[k] = std::min(box.lo[k], p[k]);
            box.hi[k] = std::max(box.hi[k], p[k]);
        }
        at += used;
        while (at < points.size() && points[at] == ' ') ++at;
    }
    return box;
}

TEST_F(PictureTest, HullsLieAtTheVesselsPlacesWithTheirSizes) {
    host::Vessel* l = Create("L", "Vandor");
    host::Vessel* d = Create("Devil", "Whirlcone", _V(40, 0, 25));
    Read(host::WorldPicture(*world, {}));
    for (const char* view : {"top", "side"}) {
        double s = Scale(view);
        ASSERT_GT(s, 0) << view;
        for (host::Vessel* v : {l, d}) {
            pugi::xml_node hull = One(view, "circle", "hull", v->name);
            EXPECT_NEAR(Attr(hull, "r"), v->size * s, kPx) << view << " " << v->name;
            EXPECT_EQ(One(view, "text", "name", v->name).text().as_string(), v->name);
        }
        Page devil = Place(view, l, d->pos);
        pugi::xml_node hull = One(view, "circle", "hull", "Devil");
        EXPECT_NEAR(Attr(hull, "cx"), devil.x, kPx) << view;
        EXPECT_NEAR(Attr(hull, "cy"), devil.y, kPx) << view;
    }
    // The devil lies 25 m ahead and 40 m to the right: both show from above,
    // only the 25 m from the side.
    EXPECT_NEAR(Attr(One("side", "circle", "hull", "Devil"), "cy"),
                Attr(One("side", "circle", "hull", "L"), "cy"), kPx);
}

TEST_F(PictureTest, OnlyTheNamedVesselsAreDrawn) {
    Create("A", "Vandor");
    Create("B", "Vandor", _V(0, 0, 100));
    Read(host::WorldPicture(*world, {world->Find("B")}));
    EXPECT_EQ(All("top", "circle", "hull", "A").size(), 0u);
    EXPECT_EQ(All("top", "circle", "hull", "B").size(), 1u);
}

// Names from a scenario may hold any bytes but control characters: those
// that are no UTF-8 are written as \xNN, so that the picture is text an XML
// reader takes, and the name is still told apart.
TEST_F(PictureTest, NamesThatAreNotUtf8AreEscaped) {
    struct Name {
        const char* raw;
        const char* shown;
    } names[] = {
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},               // UTF-8 as it is
        {"Cafe\xE9", "Cafe\\xE9"},                    // Latin-1
        {"Over\xC0\x80", "Over\\xC0\\x80"},           // an overlong zero
        {"Half\xED\xA0\x80", "Half\\xED\\xA0\\x80"},  // a surrogate
        {"Far\xF4\x90\x80\x80", "Far\\xF4\\x90\\x80\\x80"},
        {"Cut\xE2\x82", "Cut\\xE2\\x82"},
        {"Stray\x80<&>", "Stray\\x80<&>"},
        {"Non\xEF\xBF\xBF", "Non?"},  // UTF-8, yet no character XML holds
    };
    for (size_t i = 0; i < std::size(names); ++i) Create(names[i].raw, "Whirlcone", _V(20.0 * i, 0, 0));
    std::string svg = host::WorldPicture(*world, {});
    Read(svg);
    for (const Name& n : names) {
        SCOPED_TRACE(n.shown);
        EXPECT_EQ(One("top", "text", "name", n.shown).text().as_string(), std::string(n.shown));
    }
    // Past the one UTF-8 name, every byte is ASCII.
    for (size_t at; (at = svg.find("\xC3\xA9")) != std::string::npos;) svg.erase(at, 2);
    for (char c : svg) ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
}

TEST_F(PictureTest, ThrustersPointTheWayTheirExhaustLeavesAndRedden) {
    host::Vessel* l = Create("L", "Vandor");
    world->SetThrusterGroupLevel(l, THGROUP_MAIN, 1);
    Read(host::WorldPicture(*world, {}));
    pugi::xpath_node_set lines = All("side", "line", "thruster", "L");
    ASSERT_EQ(lines.size(), l->thrusters.size());
    int red = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const host::ThrusterRec& t = l->thrusters[i];
        pugi::xml_node line = lines[i].node();
        Page from = Place("side", l, t.pos);
        EXPECT_NEAR(Attr(line, "x1"), from.x, kPx) << i;
        EXPECT_NEAR(Attr(line, "y1"), from.y, kPx) << i;
        // Against the thrust: the lander's directions are unit vectors.
        Page to = Place("side", l, t.pos - t.dir * LanderArrow(t.maxThrust));
        EXPECT_NEAR(Attr(line, "x2"), to.x, kPx) << i;
        EXPECT_NEAR(Attr(line, "y2"), to.y, kPx) << i;
        std::string colour = line.attribute("stroke").as_string();
        EXPECT_EQ(colour, t.level > 0 ? "#ff3000" : "#999999") << i;
        red += t.level > 0;
    }
    EXPECT_GT(red, 0);
}

// A lander turned so that its x axis points along global y, its y axis along
// global z and its nose along global x, away from the origin: each part lies
// at its place in the lander's frame (x, y, z), turned to (z, x, y), plus
// where the lander stands. A dust devil turned the same way shows its column.
TEST_F(PictureTest, ATurnedVesselAwayFromTheOriginShowsEachPartWhereItIs) {
    const VECTOR3 at{100, 20, -50}, devilAt{130, -10, -60};
    const MATRIX3 turned = _M(0, 0, 1, 1, 0, 0, 0, 1, 0);
    host::Vessel* l = Create("L", "Vandor", at);
    host::Vessel* d = Create("Devil", "Whirlcone", devilAt);
    world->Reposition(l, at, turned, _V(0, 0, 0), _V(0, 0, 0));
    world->Reposition(d, devilAt, turned, _V(0, 0, 0), _V(0, 0, 0));
    world->SetThrusterGroupLevel(d, THGROUP_RETRO, 1);
    Read(host::WorldPicture(*world, {}));

    for (const char* view : {"top", "side"}) {
        SCOPED_TRACE(view);
        // The nose port and the cargo slot, both 4.034 m ahead of the origin.
        pugi::xml_node port = One(view, "rect", "dock", "L");
        Page nose = Place(view, l, at + _V(4.034, 0, 0));
        EXPECT_NEAR(Attr(port, "x") + 3, nose.x, kPx);
        EXPECT_NEAR(Attr(port, "y") + 3, nose.y, kPx);
        Box slot = Bounds(One(view, "polygon", "attach", "L"));
        EXPECT_NEAR((slot.lo[0] + slot.hi[0]) / 2, nose.x, kPx);
        EXPECT_NEAR((slot.lo[1] + slot.hi[1]) / 2, nose.y, kPx);

        // The airlock box, x -1 to 1, y 3 to 6, z -4 to 0 in the lander's frame.
        Box box = Bounds(One(view, "polygon", "airlock", "L"));
        Page a = Place(view, l, at + _V(-4, -1, 3)), b = Place(view, l, at + _V(0, 1, 6));
        EXPECT_NEAR(box.lo[0], std::min(a.x, b.x), kPx);
        EXPECT_NEAR(box.hi[0], std::max(a.x, b.x), kPx);
        EXPECT_NEAR(box.lo[1], std::min(a.y, b.y), kPx);
        EXPECT_NEAR(box.hi[1], std::max(a.y, b.y), kPx);

        // The main engine at the origin, pushing along the nose: its arrow
        // runs back along global -x. Thruster 2 at (-6, 0.7, -0.4), pushing
        // along -y: it sits at (-0.4, -6, 0.7) and its arrow runs along +z.
        pugi::xpath_node_set arrows = All(view, "line", "thruster", "L");
        ASSERT_EQ(arrows.size(), l->thrusters.size());
        struct Arrow {
            size_t index;
            VECTOR3 from, to;
        };
        const double rcs = LanderArrow(200);
        for (const Arrow& e : {Arrow{0, at, at + _V(-LanderArrow(69299), 0, 0)},
                               Arrow{2, at + _V(-0.4, -6, 0.7), at + _V(-0.4, -6, 0.7 + rcs)}}) {
            pugi::xml_node line = arrows[e.index].node();
            Page from = Place(view, l, e.from), to = Place(view, l, e.to);
            EXPECT_NEAR(Attr(line, "x1"), from.x, kPx) << e.index;
            EXPECT_NEAR(Attr(line, "y1"), from.y, kPx) << e.index;
            EXPECT_NEAR(Attr(line, "x2"), to.x, kPx) << e.index;
            EXPECT_NEAR(Attr(line, "y2"), to.y, kPx) << e.index;
        }

        // The devil's dust leaves 1 m above its origin, up its y axis, for
        // as far as its particles fly: 40 m/s for 0.7 s.
        pugi::xml_node column = One(view, "line", "stream", "Devil");
        Page from = Place(view, d, devilAt + _V(0, 0, 1)), to = Place(view, d, devilAt + _V(0, 0, 29));
        EXPECT_NEAR(Attr(column, "x1"), from.x, kPx);
        EXPECT_NEAR(Attr(column, "y1"), from.y, kPx);
        EXPECT_NEAR(Attr(column, "x2"), to.x, kPx);
        EXPECT_NEAR(Attr(column, "y2"), to.y, kPx);
    }
}

TEST_F(PictureTest, AirlockDocksAndWhatHangsOnAPointShow) {
    host::Vessel* l = Create("L", "Vandor");
    host::Vessel* m = Create("M", "Vandor", _V(0, 0, 50));
    host::Vessel* pod = Create("Pod", "CargoPod", _V(0, 0, -30));
    ASSERT_TRUE(world->Dock(l, 0, m, 0));
    host::AttachRec* slot = nullptr;
    for (host::AttachRec& a : l->attachments)
        if (a.id.rfind("UMmu", 0) != 0) slot = &a;
    host::AttachRec* hook = nullptr;
    for (host::AttachRec& a : pod->attachments) hook = &a;
    ASSERT_TRUE(slot && hook);
    ASSERT_TRUE(world->Attach(l, slot, pod, hook));
    Read(host::WorldPicture(*world, {}));

    // The lander's airlock box: x from -1 to 1, y from 3 to 6, z from -4 to 0.
    Box box = Bounds(One("top", "polygon", "airlock", "L"));
    Page a = Place("top", l, _V(-1, 0, 0)), b = Place("top", l, _V(1, 0, -4));
    EXPECT_NEAR(box.lo[0], a.x, kPx);
    EXPECT_NEAR(box.hi[0], b.x, kPx);
    EXPECT_NEAR(box.lo[1], a.y, kPx);
    EXPECT_NEAR(box.hi[1], b.y, kPx);

    // Port 0 is docked to M and shows it; the other ports are open.
    pugi::xpath_node_set ports = All("side", "rect", "dock", "L");
    ASSERT_EQ(ports.size(), l->docks.size());
    Page port = Place("side", l, l->docks[0].pos);
    EXPECT_NEAR(Attr(ports[0].node(), "x") + 3, port.x, kPx);
    EXPECT_NEAR(Attr(ports[0].node(), "y") + 3, port.y, kPx);
    EXPECT_STREQ(ports[0].node().attribute("fill").as_string(), "#000000");
    // One label for the joint, from the vessel drawn first.
    EXPECT_STREQ(One("side", "text", "docked", "L").text().as_string(), "L dock 0 to M dock 0");
    EXPECT_EQ(All("side", "text", "docked", "M").size(), 0u);

    // The pod hangs on the slot: a line from the point to the pod.
    EXPECT_STREQ(One("top", "text", "holds", "L").text().as_string(), "holds Pod");
    pugi::xml_node hangs = One("top", "line", "hangs", "L");
    Page podAt = Place("top", l, pod->pos);
    EXPECT_NEAR(Attr(hangs, "x2"), podAt.x, kPx);
    EXPECT_NEAR(Attr(hangs, "y2"), podAt.y, kPx);
    // The crew add-on's points carry numbers, not places: not drawn as points.
    size_t places = 0;
    for (const host::AttachRec& p : l->attachments)
        places += p.id.rfind("UMmu", 0) != 0 && p.id.rfind("U-Mm", 0) != 0;
    EXPECT_EQ(All("top", "polygon", "attach", "L").size(), places);
}

TEST_F(PictureTest, TheDustColumnRisesWhileItsThrusterFires) {
    host::Vessel* d = Create("Devil", "Whirlcone");
    ASSERT_FALSE(d->streams.empty());
    world->SetThrusterGroupLevel(d, THGROUP_RETRO, 1);
    Read(host::WorldPicture(*world, {}));
    pugi::xml_node column = One("side", "line", "stream", "Devil");
    // Up the page from where it starts.
    EXPECT_LT(Attr(column, "y2"), Attr(column, "y1"));
    EXPECT_GT(column.attribute("stroke-opacity").as_double(), 0.5);
}

TEST_F(PictureTest, AHudShowsItsTextsWhereTheyWerePainted) {
    host::Vessel* l = Create("L", "Vandor");
    std::vector<host::HudText> painted = world->PaintHud(l);
    ASSERT_FALSE(painted.empty());
    Read(host::HudPicture("L", painted));
    pugi::xpath_node_set texts = doc.select_nodes("//text[@class='hud']");
    ASSERT_EQ(texts.size(), painted.size());
    for (size_t i = 0; i < painted.size(); ++i) {
        EXPECT_EQ(Attr(texts[i].node(), "x"), painted[i].x);
        // Painted from its top: the baseline 0.8 of the 14 px font below it.
        EXPECT_NEAR(Attr(texts[i].node(), "y"), painted[i].y + 0.8 * 14, kPx);
        EXPECT_EQ(texts[i].node().text().as_string(), painted[i].text);
        // Placed by its position alone, which every renderer reads alike.
        for (const char* placing : {"dominant-baseline", "alignment-baseline", "baseline-shift"})
            EXPECT_TRUE(texts[i].node().attribute(placing).empty()) << placing;
    }
    // Text that would break the file is escaped.
    Read(host::HudPicture("L<&>\"", {{1, 2, "a < b & \"c\" \x01"}}));
    EXPECT_STREQ(doc.select_node("//text[@class='hud']").node().text().as_string(), "a < b & \"c\" ?");
}

// RGBA pixels of a PNG file.
struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

bool ReadPng(const std::string& path, Pixels* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) != 0;
}

// Through the program: draw, render with rsvg-convert, look at the pixels.
TEST(RenderedPicture, TheLandersHullColourIsWhereItsCentreMustBe) {
    testsupport::TempRoot root;
    testsupport::HostRun r = testsupport::RunHost(
        root.Path(),
        testsupport::Commands({"create L Vandor", "draw world Pictures/l.svg", "draw hud L Pictures/h.svg"}));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"l", "h"}) {
        std::string svg = root.File(std::string("Pictures/") + name + ".svg");
        testsupport::HostRun render = testsupport::RunProgram(RSVG_CONVERT, {svg, "-o", svg + ".png"});
        ASSERT_TRUE(render.started);
        EXPECT_EQ(render.status, 0) << render.err;
        EXPECT_EQ(render.err, "");
    }
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(root.File("Pictures/l.svg").c_str()));
    pugi::xml_node hull =
        doc.select_node("//g[@data-view='side']//circle[@class='hull'][@data-vessel='L']").node();
    Pixels png;
    ASSERT_TRUE(ReadPng(root.File("Pictures/l.svg.png"), &png));
    ASSERT_EQ(png.width, doc.document_element().attribute("width").as_int());
    // Beside the centre, away from the thrusters along the lander's axis: the
    // hull's colour (the first of the palette, #1f77b4, at 0.3 over white).
    int x = static_cast<int>(Attr(hull, "cx") + 0.6 * Attr(hull, "r"));
    int y = static_cast<int>(Attr(hull, "cy") - 0.3 * Attr(hull, "r"));
    const unsigned char* p = png.At(x, y);
    const int expected[3] = {188, 214, 233};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p[c], expected[c], 3) << "channel " << c << " at " << x << "," << y;
    // Outside the hull, the view is white.
    const unsigned char* outside = png.At(static_cast<int>(Attr(hull, "cx") + 1.5 * Attr(hull, "r")), y);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(outside[c], 255) << "channel " << c;
}

// Where the ink of each text of a picture falls: each text rendered alone by
// rsvg-convert, on white, and the least box of the pixels it darkened, in
// the picture's coordinates. Independent of how the host reckons a text's
// size: it is what a reader sees.
struct Ink {
    std::string words, cls;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    bool Any() const { return x1 >= x0; }
    bool Meets(const Ink& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

std::vector<Ink> InkOfTexts(const pugi::xml_document& picture, const std::string& folder) {
    std::vector<Ink> inks;
    const pugi::xml_node top = picture.document_element();
    int n = 0;
    for (const pugi::xpath_node& found : picture.select_nodes("//text")) {
        const pugi::xml_node text = found.node();
        const double size = Attr(text, "font-size"), x = Attr(text, "x"), y = Attr(text, "y");
        // A window round the text, far larger than any text of its length.
        const double left = std::floor(x - 4 * size), up = std::floor(y - 4 * size);
        const double wide = std::ceil(8 * size + 1.2 * size * std::strlen(text.text().as_string()));
        const double high = std::ceil(8 * size);
        pugi::xml_document alone;
        pugi::xml_node svg = alone.append_child("svg");
        svg.append_attribute("xmlns") = "http://www.w3.org/2000/svg";
        svg.append_attribute("width") = wide;
        svg.append_attribute("height") = high;
        svg.append_attribute("viewBox") = (std::to_string(left) + " " + std::to_string(up) + " " +
                                           std::to_string(wide) + " " + std::to_string(high))
                                              .c_str();
        svg.append_attribute("font-family") = top.attribute("font-family").as_string();
        pugi::xml_node ground = svg.append_child("rect");
        ground.append_attribute("x") = left;
        ground.append_attribute("y") = up;
        ground.append_attribute("width") = wide;
        ground.append_attribute("height") = high;
        ground.append_attribute("fill") = "#ffffff";
        svg.append_copy(text);
        const std::string file = folder + "/text" + std::to_string(n++) + ".svg";
        EXPECT_TRUE(alone.save_file(file.c_str()));
        testsupport::HostRun render = testsupport::RunProgram(RSVG_CONVERT, {file, "-o", file + ".png"});
        EXPECT_EQ(render.status, 0) << render.err;
        Pixels png;
        Ink ink{text.text().as_string(), text.attribute("class").as_string()};
        if (!ReadPng(file + ".png", &png)) {
            ADD_FAILURE() << "cannot read " << file << ".png";
            continue;
        }
        for (int py = 0; py < png.height; ++py)
            for (int px = 0; px < png.width; ++px) {
                const unsigned char* p = png.At(px, py);
                if (std::min({p[0], p[1], p[2]}) >= 250) continue;
                ink.x0 = std::min(ink.x0, left + px);
                ink.y0 = std::min(ink.y0, up + py);
                ink.x1 = std::max(ink.x1, left + px + 1.0);
                ink.y1 = std::max(ink.y1, up + py + 1.0);
            }
        // Ink at the window's edge would mean the window cut the text.
        EXPECT_TRUE(!ink.Any() ||
                    (ink.x0 > left && ink.y0 > up && ink.x1 < left + wide && ink.y1 < up + high))
            << ink.words;
        inks.push_back(ink);
    }
    return inks;
}

bool Within(const pugi::xml_node& node, const pugi::xml_node& ancestor) {
    for (pugi::xml_node up = node.parent(); up; up = up.parent())
        if (up == ancestor) return true;
    return false;
}

// No two texts of a picture share a pixel, each shows, and what a view
// holds lies inside its frame: its texts as rendered, and each element
// drawn in it by its own coordinates, not cut off by the frame.
void ExpectReadable(const pugi::xml_document& picture, const std::string& folder) {
    std::vector<Ink> inks = InkOfTexts(picture, folder);
    pugi::xpath_node_set texts = picture.select_nodes("//text");
    ASSERT_EQ(inks.size(), texts.size());
    for (size_t i = 0; i < inks.size(); ++i) {
        EXPECT_TRUE(inks[i].Any()) << "'" << inks[i].words << "' shows nothing";
        for (size_t j = i + 1; j < inks.size(); ++j)
            EXPECT_FALSE(inks[i].Meets(inks[j]))
                << "'" << inks[i].words << "' overprints '" << inks[j].words << "'";
    }
    for (const pugi::xpath_node& found : picture.select_nodes("//g[@class='view']")) {
        const pugi::xml_node view = found.node();
        const pugi::xml_node frame = view.select_node("rect[@class='frame']").node();
        const double x0 = Attr(frame, "x"), y0 = Attr(frame, "y");
        const double x1 = x0 + Attr(frame, "width"), y1 = y0 + Attr(frame, "height");
        const std::string name = view.attribute("data-view").as_string();
        auto inside = [&](double lo[2], double hi[2], const std::string& what) {
            EXPECT_GE(lo[0], x0 - kPx) << what << " in " << name;
            EXPECT_GE(lo[1], y0 - kPx) << what << " in " << name;
            EXPECT_LE(hi[0], x1 + kPx) << what << " in " << name;
            EXPECT_LE(hi[1], y1 + kPx) << what << " in " << name;
        };
        const pugi::xml_node drawing = view.select_node("g[@clip-path]").node();
        for (size_t i = 0; i < texts.size(); ++i) {
            if (!Within(texts[i].node(), drawing)) continue;
            double lo[2] = {inks[i].x0, inks[i].y0}, hi[2] = {inks[i].x1, inks[i].y1};
            inside(lo, hi, "'" + inks[i].words + "'");
        }
        for (const pugi::xpath_node& e : drawing.select_nodes(".//*")) {
            const pugi::xml_node n = e.node();
            const std::string kind = n.name(), what = kind + "." + n.attribute("class").as_string() + " of " +
                                                      n.attribute("data-vessel").as_string();
            if (kind == "circle") {
                double r = Attr(n, "r");
                double lo[2] = {Attr(n, "cx") - r, Attr(n, "cy") - r},
                       hi[2] = {Attr(n, "cx") + r, Attr(n, "cy") + r};
                inside(lo, hi, what);
            } else if (kind == "line") {
                // Round ends reach half the width past the ends.
                double half = n.attribute("stroke-linecap").as_string() == std::string("round")
                                  ? Attr(n, "stroke-width") / 2
                                  : 0;
                double lo[2] = {std::min(Attr(n, "x1"), Attr(n, "x2")) - half,
                                std::min(Attr(n, "y1"), Attr(n, "y2")) - half};
                double hi[2] = {std::max(Attr(n, "x1"), Attr(n, "x2")) + half,
                                std::max(Attr(n, "y1"), Attr(n, "y2")) + half};
                inside(lo, hi, what);
            } else if (kind == "polygon") {
                Box b = Bounds(n);
                inside(b.lo, b.hi, what);
            } else if (kind == "rect") {
                double lo[2] = {Attr(n, "x"), Attr(n, "y")};
                double hi[2] = {lo[0] + Attr(n, "width"), lo[1] + Attr(n, "height")};
                inside(lo, hi, what);
            }
        }
    }
}

// The bundled story's seven pictures, each a picture a person reads at a
// glance.
class StoryPicture : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        root = new testsupport::TempRoot();
        testsupport::HostRun run = testsupport::RunScript(*root, "Scripts/story.txt");
        ASSERT_EQ(run.status, 0) << run.err;
    }
    static void TearDownTestSuite() {
        delete root;
        root = nullptr;
    }
    static testsupport::TempRoot* root;
};
testsupport::TempRoot* StoryPicture::root = nullptr;

TEST_P(StoryPicture, NoTwoTextsOverprintAndNothingLeavesTheFrame) {
    const std::string name = "Pictures/story_" + std::to_string(GetParam()) + ".svg";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(root->File(name).c_str())) << name;
    std::filesystem::create_directories(root->File("Pictures/texts" + std::to_string(GetParam())));
    ExpectReadable(doc, root->File("Pictures/texts" + std::to_string(GetParam())));
    // Every vessel drawn is named, once in each view.
    for (const char* view : {"top", "side"})
        for (const pugi::xpath_node& hull : doc.select_nodes(
                 (std::string("//g[@data-view='") + view + "']//circle[@class='hull']").c_str())) {
            std::string vessel = hull.node().attribute("data-vessel").as_string();
            EXPECT_EQ(doc.select_nodes(("//g[@data-view='" + std::string(view) +
                                        "']//text[@class='name'][@data-vessel='" + vessel + "']")
                                           .c_str())
                          .size(),
                      1u)
                << vessel << " in " << view;
        }
}

INSTANTIATE_TEST_SUITE_P(Story, StoryPicture, ::testing::Range(1, 8),
                         [](const auto& info) { return "Picture" + std::to_string(info.param); });

// Vessels crowded at one place: each name still finds a place of its own,
// a line leading to it from its hull where it had to go further off.
TEST_F(PictureTest, CrowdedNamesKeepApartWithLinesToThem) {
    for (int i = 0; i < 8; ++i) Create("Devil" + std::to_string(i), "Whirlcone", _V(0.3 * i, 0, 0.2 * i));
    // Small units packed together: more names than fit round them.
    for (int i = 0; i < 14; ++i) Create("Unit" + std::to_string(i), "MMU", _V(60 + 0.2 * i, 0.1 * i, 40));
    host::Vessel* a = Create("Vandor1", "Vandor", _V(0, 0, -12));
    host::Vessel* b = Create("Vandor2", "Vandor", _V(0, 0, -12));
    ASSERT_TRUE(world->Dock(a, 0, b, 0));
    Read(host::WorldPicture(*world, {}));
    for (const char* view : {"top", "side"})
        for (host::Vessel* v : world->Vessels())
            EXPECT_EQ(All(view, "text", "name", v->name).size(), 1u) << v->name;
    EXPECT_GT(doc.select_nodes("//line[@class='leader']").size(), 0u);
    std::filesystem::create_directories(root.File("crowd"));
    ExpectReadable(doc, root.File("crowd"));
}

// One scale: a vessel is as large from the side as from above.
TEST_F(PictureTest, BothViewsShareOneScale) {
    host::Vessel* l = Create("L", "Vandor");
    Create("Far", "Whirlcone", _V(300, 0, 10));  // far along x: only the view from above spans it
    Read(host::WorldPicture(*world, {}));
    EXPECT_EQ(Scale("top"), Scale("side"));
    EXPECT_EQ(Attr(One("top", "circle", "hull", "L"), "r"), Attr(One("side", "circle", "hull", "L"), "r"));
    EXPECT_NEAR(Attr(One("side", "circle", "hull", "L"), "r"), l->size * Scale("side"), kPx);
}

// Ticks stand at the places their numbers name, and the axes through the
// origin pass through a vessel that stands there.
TEST_F(PictureTest, TicksAndTheOriginLieWhereTheyMeasure) {
    Create("L", "Vandor");
    Create("Away", "Vandor", _V(35, 12, 50));
    Read(host::WorldPicture(*world, {}));
    for (const char* view : {"top", "side"}) {
        SCOPED_TRACE(view);
        pugi::xml_node hull = One(view, "circle", "hull", "L");
        const double cx = Attr(hull, "cx"), cy = Attr(hull, "cy"), s = Scale(view);
        bool top = std::string(view) == "top";
        const std::string right = top ? "x" : "z", up = top ? "z" : "y";
        size_t across = 0, along = 0;
        for (const pugi::xpath_node& t : View(view).select_nodes(".//text[@class='tick']")) {
            const pugi::xml_node n = t.node();
            const double value = n.attribute("data-value").as_double();
            EXPECT_EQ(std::to_string(value), std::to_string(n.text().as_double())) << n.text().as_string();
            const std::string axis = n.attribute("data-axis").as_string();
            // The tick mark at its number: a short line just outside the frame.
            bool found = false;
            for (const pugi::xpath_node& m : View(view).select_nodes(".//line[@class='tick']")) {
                const pugi::xml_node line = m.node();
                if (axis == right && std::fabs(Attr(line, "x1") - (cx + value * s)) < kPx) found = true;
                if (axis == up && std::fabs(Attr(line, "y1") - (cy - value * s)) < kPx) found = true;
            }
            EXPECT_TRUE(found) << axis << " = " << value;
            (axis == right ? across : along) += 1;
        }
        EXPECT_GE(across, 3u);
        EXPECT_GE(along, 3u);
        // The axes through the origin: through L's centre.
        pugi::xpath_node_set axes = View(view).select_nodes(".//line[@class='axis']");
        ASSERT_EQ(axes.size(), 2u);
        bool vertical = false, horizontal = false;
        for (const pugi::xpath_node& a : axes) {
            const pugi::xml_node line = a.node();
            vertical = vertical ||
                       (std::fabs(Attr(line, "x1") - cx) < kPx && std::fabs(Attr(line, "x2") - cx) < kPx);
            horizontal = horizontal ||
                         (std::fabs(Attr(line, "y1") - cy) < kPx && std::fabs(Attr(line, "y2") - cy) < kPx);
        }
        EXPECT_TRUE(vertical && horizontal);
    }
}

// Each kind of mark the views hold is said in the legend.
TEST_F(PictureTest, TheLegendSaysWhatEachMarkIs) {
    host::Vessel* l = Create("L", "Vandor");
    host::Vessel* m = Create("M", "Vandor", _V(0, 0, 20));
    host::Vessel* d = Create("Devil", "Whirlcone", _V(30, 0, 0));
    world->SetThrusterGroupLevel(d, THGROUP_RETRO, 1);
    ASSERT_TRUE(world->Dock(l, 0, m, 0));
    for (int i = 0; i < 14; ++i) Create("Unit" + std::to_string(i), "MMU", _V(60 + 0.2 * i, 0, 40));
    Read(host::WorldPicture(*world, {}));
    for (const char* mark :
         {"hull", "dock", "attach", "airlock", "thruster", "stream", "mount", "leader", "axis"}) {
        SCOPED_TRACE(mark);
        EXPECT_GT(
            doc.select_nodes((std::string("//g[@class='view']//*[@class='") + mark + "']").c_str()).size(),
            0u)
            << "the test's world shows none";
        pugi::xml_node item =
            doc.select_node((std::string("//g[@class='legend-item'][@data-symbol='") + mark + "']").c_str())
                .node();
        ASSERT_TRUE(item);
        EXPECT_FALSE(std::string(item.child("text").text().as_string()).empty());
    }
}

// A thruster away from the hull hangs on a line from the hull's edge.
TEST_F(PictureTest, ThrustersOutsideTheHullAreJoinedToIt) {
    host::Vessel* l = Create("L", "Vandor");
    Read(host::WorldPicture(*world, {}));
    for (const char* view : {"top", "side"}) {
        SCOPED_TRACE(view);
        pugi::xml_node hull = One(view, "circle", "hull", "L");
        const double cx = Attr(hull, "cx"), cy = Attr(hull, "cy"), r = Attr(hull, "r");
        pugi::xpath_node_set mounts = All(view, "line", "mount", "L");
        size_t outside = 0;
        for (const host::ThrusterRec& t : l->thrusters) {
            Page at = Place(view, l, t.pos);
            if (std::hypot(at.x - cx, at.y - cy) <= r + 1) continue;
            ++outside;
            bool joined = false;
            for (const pugi::xpath_node& m : mounts) {
                const pugi::xml_node line = m.node();
                bool onEdge = std::fabs(std::hypot(Attr(line, "x1") - cx, Attr(line, "y1") - cy) - r) < 0.02;
                joined = joined || (onEdge && std::fabs(Attr(line, "x2") - at.x) < kPx &&
                                    std::fabs(Attr(line, "y2") - at.y) < kPx);
            }
            EXPECT_TRUE(joined) << "a thruster at " << at.x << "," << at.y;
        }
        EXPECT_GT(outside, 0u) << "the lander's attitude thrusters lie outside its hull";
    }
}

// A dust column rising far above its devil stays inside the view from the side.
TEST_F(PictureTest, ATallDustColumnStaysInsideTheFrame) {
    host::Vessel* d = Create("Devil", "Whirlcone");
    world->SetThrusterGroupLevel(d, THGROUP_RETRO, 1);
    Read(host::WorldPicture(*world, {}));
    pugi::xml_node column = One("side", "line", "stream", "Devil");
    ASSERT_LT(Attr(column, "y2"), Attr(column, "y1") - 100) << "the column rises";
    std::filesystem::create_directories(root.File("devil"));
    ExpectReadable(doc, root.File("devil"));
}

TEST_F(PictureTest, AnEmptyWorldSaysSo) {
    Read(host::WorldPicture(*world, {}));
    for (const char* view : {"top", "side"})
        EXPECT_STREQ(View(view).select_node(".//text[@class='empty']").node().text().as_string(),
                     "no vessels in the world")
            << view;
    std::filesystem::create_directories(root.File("empty"));
    ExpectReadable(doc, root.File("empty"));
}

// A HUD text painted at the top of the screen shows just below its top, as
// rendered: placed by its baseline, not by an attribute a renderer may skip.
TEST_F(PictureTest, AHudTextAtTheTopShowsJustBelowIt) {
    Read(host::HudPicture("L", {{10, 0, "VANDOR"}, {10, 300, "Crew"}}));
    std::filesystem::create_directories(root.File("hud"));
    std::vector<Ink> inks = InkOfTexts(doc, root.File("hud"));
    ASSERT_EQ(inks.size(), 2u);
    for (size_t i = 0; i < inks.size(); ++i) {
        const double painted = i == 0 ? 0 : 300;
        ASSERT_TRUE(inks[i].Any());
        EXPECT_GE(inks[i].y0, painted) << inks[i].words;
        EXPECT_LE(inks[i].y0, painted + 4) << inks[i].words;
        EXPECT_GE(inks[i].x0, 10);
    }
}
}  // namespace
