#include "picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "mathutil.h"
#include "text.h"

namespace host {

namespace {

const char* const kPalette[] = {"#1f77b4", "#2ca02c", "#9467bd", "#8c564b",
                                "#d6a000", "#17becf", "#e377c2", "#7f7f7f"};

// The page: a caption and the two views' titles above them, tick labels to
// the left of and below each view, the legend under both.
const double kPanel = 480;        // px, each view is a square
const double kAxisRoom = 56;      // px left of each view, for its tick labels
const double kGap = 10;           // px between the first view and the second's tick labels
const double kRightMargin = 20;   // px
const double kPanelTop = 58;      // px
const double kBelowPanel = 34;    // px under a view for its tick labels and axis name
const double kLegendRow = 18;     // px
const double kMinSpan = 10;       // m: the least a view shows
const double kSpanMargin = 1.12;  // room around what a view holds

const double kPi = 3.14159265358979323846;

const double kLabelSize = 11;  // px, the names and what is docked or held
const double kTickSize = 10;   // px

// Text is placed by its baseline, the one position every SVG renderer
// reads the same way: the glyphs reach up to kAscent and down to kDescent
// of the font size from it (DejaVu Sans; other faces reach less far).
const double kAscent = 0.93, kDescent = 0.24;

// The advance widths of DejaVu Sans for ' ' to '~', in thousandths of an em:
// the widest of the common sans-serif faces and the one renderers here pick,
// so that a text takes no more room than this on any of them. Bold runs
// about a tenth wider.
const unsigned short kSansWidths[95] = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361,  318, 337, 636, 636, 636,
    636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632,
    575, 775, 752, 295, 295, 656, 557, 863, 748, 787, 603, 787, 695, 635,  611, 732, 684, 989, 685,
    611, 685, 390, 337, 390, 838, 500, 500, 613, 635, 550, 635, 615, 352,  635, 634, 278, 278, 579,
    278, 974, 634, 612, 635, 635, 411, 521, 392, 634, 592, 818, 592, 592,  525, 636, 337, 636, 838};

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// A tick's value with as many digits as tell it from its neighbours a step
// away: decimals as the step needs them, and past a million a power of ten.
std::string TickNum(double v, double step) {
    if (std::fabs(v) < step * 1e-9) return "0";
    const double stepPower = std::floor(std::log10(step));
    char buf[40];
    if (std::fabs(v) < 1e6) {
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(std::clamp(-stepPower, 0.0, 9.0)), v);
    } else {
        int digits = static_cast<int>(std::floor(std::log10(std::fabs(v))) - stepPower) + 1;
        std::snprintf(buf, sizeof buf, "%.*g", std::clamp(digits, 1, 17), v);
    }
    return buf;
}

// Text as the picture shows it: every byte that is not part of a UTF-8
// character as \xNN, no control characters, and neither U+FFFE nor U+FFFF,
// which XML has no place for.
std::string Shown(const std::string& raw) {
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        bool nonCharacter = raw.compare(i, 3, "\xEF\xBF\xBE") == 0 || raw.compare(i, 3, "\xEF\xBF\xBF") == 0;
        text += nonCharacter ? '?' : raw[i];
        if (nonCharacter) i += 2;
    }
    text = text::EscapeBadUtf8(text);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return text;
}

// Shown text as SVG holds it: well-formed XML whatever the bytes.
std::string Escape(const std::string& raw) {
    std::string out;
    for (char c : Shown(raw)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// How wide a text is at a font size, px: no renderer sets it wider. A
// character beyond ASCII is taken for a whole em.
double TextWidth(const std::string& raw, double size, bool bold = false) {
    double ems = 0;
    for (char c : Shown(raw)) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f)
            ems += kSansWidths[u - 0x20] / 1000.0;
        else if ((u & 0xC0) != 0x80)
            ems += 1.0;  // the first byte of a character
    }
    return ems * size * (bold ? 1.12 : 1.0) + 1;
}

// Grey when idle, red at full level.
std::string LevelColour(double level) {
    level = std::clamp(level, 0.0, 1.0);
    int r = static_cast<int>(std::lround(153 + (255 - 153) * level));
    int g = static_cast<int>(std::lround(153 + (48 - 153) * level));
    int b = static_cast<int>(std::lround(153 + (0 - 153) * level));
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
    return buf;
}

bool DataPoint(const std::string& id) {
    // The crew add-on's points carry numbers in their vectors, not places.
    return id.rfind("UMmu", 0) == 0 || id.rfind("U-Mm", 0) == 0;
}

struct P2 {
    double u, v;
};

// A rectangle on the page.
struct Box {
    double x0, y0, x1, y1;
    bool Meets(const Box& o, double pad) const {
        return x0 < o.x1 + pad && o.x0 < x1 + pad && y0 < o.y1 + pad && o.y0 < y1 + pad;
    }
    bool Inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    // How far apart two rectangles are; 0 when they meet.
    double Distance(const Box& o) const {
        double du = std::max({0.0, o.x0 - x1, x0 - o.x1}), dv = std::max({0.0, o.y0 - y1, y0 - o.y1});
        return std::sqrt(du * du + dv * dv);
    }
};

// The boxes of everything a label must not cover, found by where they are:
// each is kept in the cells of a grid over the area that it reaches.
class Taken {
public:
    explicit Taken(const Box& area)
        : area_(area),
          columns_(std::max(1L, static_cast<long>(std::ceil((area.x1 - area.x0) / kCell)))),
          rows_(std::max(1L, static_cast<long>(std::ceil((area.y1 - area.y0) / kCell)))),
          cells_(static_cast<size_t>(columns_ * rows_)) {}

    bool Free(const Box& b) const {
        long c0, c1, r0, r1;
        Cells(b, &c0, &c1, &r0, &r1);
        for (long r = r0; r <= r1; ++r)
            for (long c = c0; c <= c1; ++c)
                for (size_t i : cells_[static_cast<size_t>(r * columns_ + c)])
                    if (boxes_[i].Meets(b, kPad)) return false;
        return true;
    }
    void Add(const Box& b) {
        long c0, c1, r0, r1;
        Cells(b, &c0, &c1, &r0, &r1);
        // Marks drawn on one another (the ports of vessels seen end on) are kept once.
        for (size_t i : cells_[static_cast<size_t>(r0 * columns_ + c0)])
            if (b.Inside(boxes_[i])) return;
        boxes_.push_back(b);
        for (long r = r0; r <= r1; ++r)
            for (long c = c0; c <= c1; ++c)
                cells_[static_cast<size_t>(r * columns_ + c)].push_back(boxes_.size() - 1);
    }

private:
    static constexpr double kCell = 24;  // px, a little more than a label is high
    static constexpr double kPad = 1;    // px that two boxes keep between them
    // The cells a box reaches, its pad included; what lies beyond the area
    // is kept in the cells at its edge.
    void Cells(const Box& b, long* c0, long* c1, long* r0, long* r1) const {
        auto at = [](double v, double from, long count) {
            return std::clamp(static_cast<long>(std::floor((v - from) / kCell)), 0L, count - 1);
        };
        *c0 = at(b.x0 - kPad, area_.x0, columns_);
        *c1 = at(b.x1 + kPad, area_.x0, columns_);
        *r0 = at(b.y0 - kPad, area_.y0, rows_);
        *r1 = at(b.y1 + kPad, area_.y0, rows_);
    }
    Box area_;
    long columns_, rows_;
    std::vector<std::vector<size_t>> cells_;
    std::vector<Box> boxes_;
};

// The box of a text whose left end and baseline are at `at`.
Box TextBox(const P2& at, double width, double size) {
    return {at.u, at.v - kAscent * size, at.u + width, at.v + kDescent * size};
}

class Svg {
public:
    std::string text;
    void Line(const P2& a, const P2& b, const std::string& cls, const std::string& vessel,
              const std::string& style) {
        text += "<line class=\"" + cls + "\" data-vessel=\"" + Escape(vessel) + "\" x1=\"" + Num(a.u) +
                "\" y1=\"" + Num(a.v) + "\" x2=\"" + Num(b.u) + "\" y2=\"" + Num(b.v) + "\" " + style +
                "/>\n";
    }
    // Text by its left end and its baseline.
    void Text(const P2& at, const std::string& cls, const std::string& vessel, const std::string& words,
              const std::string& style) {
        text += "<text class=\"" + cls + "\" data-vessel=\"" + Escape(vessel) + "\" x=\"" + Num(at.u) +
                "\" y=\"" + Num(at.v) + "\" " + style + ">" + Escape(words) + "</text>\n";
    }
    void Polygon(const std::vector<P2>& points, const std::string& cls, const std::string& vessel,
                 const std::string& style) {
        text += "<polygon class=\"" + cls + "\" data-vessel=\"" + Escape(vessel) + "\" points=\"";
        for (size_t i = 0; i < points.size(); ++i)
            text += (i ? " " : "") + Num(points[i].u) + "," + Num(points[i].v);
        text += "\" " + style + "/>\n";
    }
};

// Texts at fixed places (captions, titles, ticks, the legend): each is
// written only where no other text is, so that none overprints another.
struct FixedTexts {
    Svg& svg;
    Taken& taken;
    bool Put(const P2& at, const std::string& cls, const std::string& words, double size, bool bold = false,
             const std::string& extra = std::string()) {
        Box box = TextBox(at, TextWidth(words, size, bold), size);
        if (!taken.Free(box)) return false;
        taken.Add(box);
        svg.Text(at, cls, "", words,
                 "font-size=\"" + Num(size) + "\"" + (bold ? " font-weight=\"bold\"" : "") + extra);
        return true;
    }
};

// One view: which global axes go right and up, and where it lies on the page.
struct View {
    const char* name;
    const char* title;
    const char* rightAxis;
    const char* upAxis;
    double VECTOR3::*right;
    double VECTOR3::*up;
    double left = 0, top = 0;
    double cu = 0, cv = 0, scale = 1;

    P2 At(const VECTOR3& p) const {
        return {left + kPanel / 2 + (p.*right - cu) * scale, top + kPanel / 2 - (p.*up - cv) * scale};
    }
    Box Frame() const { return {left, top, left + kPanel, top + kPanel}; }
};

// Corners of a box in a vessel's frame, in the global frame.
std::vector<VECTOR3> BoxCorners(const Vessel& v, const double lo[3], const double hi[3]) {
    std::vector<VECTOR3> out;
    for (int i = 0; i < 8; ++i) {
        VECTOR3 local = _V(i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]);
        out.push_back(mul(v.rot, local) + v.pos);
    }
    return out;
}

// The outline of points on the page (a convex hull, monotone chain).
std::vector<P2> Outline(std::vector<P2> p) {
    std::sort(p.begin(), p.end(),
              [](const P2& a, const P2& b) { return a.u < b.u || (a.u == b.u && a.v < b.v); });
    auto cross = [](const P2& o, const P2& a, const P2& b) {
        return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u);
    };
    std::vector<P2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

struct Airlock {
    double lo[3], hi[3];
    bool open;
};

std::vector<Airlock> Airlocks(const Vessel& v) {
    std::vector<Airlock> out;
    for (const AttachRec& a : v.attachments) {
        if (a.toParent || a.id != "UMmu") continue;
        out.push_back(Airlock{{a.pos.x, a.pos.z, a.dir.y}, {a.pos.y, a.dir.x, a.dir.z}, a.rot.x != 0});
    }
    return out;
}

double StrongestThrust(const Vessel& v) {
    double most = 0;
    for (const ThrusterRec& t : v.thrusters) most = std::max(most, t.maxThrust);
    return most;
}

// The thruster's exhaust as a line in the global frame.
void ThrusterArrow(const Vessel& v, const ThrusterRec& t, double strongest, VECTOR3* from, VECTOR3* to) {
    double length = v.size * 0.8 * std::sqrt(strongest > 0 ? t.maxThrust / strongest : 0);
    VECTOR3 d = t.dir;
    double n = std::sqrt(dotp(d, d));
    if (n > 0) d = d * (1.0 / n);
    *from = mul(v.rot, t.pos) + v.pos;
    *to = mul(v.rot, t.pos - d * length) + v.pos;
}

// The dust or exhaust a stream puts out, in the global frame: where it
// starts, where its particles end, and how wide it grows.
bool StreamColumn(const Vessel& v, const StreamRec& s, VECTOR3* from, VECTOR3* to, double* width,
                  double* level) {
    const ThrusterRec* t = nullptr;
    for (const ThrusterRec& each : v.thrusters)
        if (each.handle == s.thruster) t = &each;
    if (t == nullptr || !s.hasSpec) return false;
    VECTOR3 d = t->dir;
    double n = std::sqrt(dotp(d, d));
    if (n > 0) d = d * (1.0 / n);
    double length = std::max(s.spec.v0 * s.spec.lifetime, s.spec.srcsize);
    *from = mul(v.rot, s.pos) + v.pos;
    *to = mul(v.rot, s.pos - d * length) + v.pos;
    *width = s.spec.srcsize + std::max(0.0, s.spec.growthrate) * s.spec.lifetime;
    *level = t->level;
    return true;
}

// The least and greatest of each global axis that the vessels' drawings
// reach: hulls, thruster arrows, airlock boxes and stream columns.
struct Extent {
    VECTOR3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    void Take(const VECTOR3& p, double r) {
        lo = _V(std::min(lo.x, p.x - r), std::min(lo.y, p.y - r), std::min(lo.z, p.z - r));
        hi = _V(std::max(hi.x, p.x + r), std::max(hi.y, p.y + r), std::max(hi.z, p.z + r));
    }
};

Extent Reach(const std::vector<Vessel*>& vessels) {
    Extent e;
    for (const Vessel* v : vessels) {
        e.Take(v->pos, v->size);
        double strongest = StrongestThrust(*v);
        for (const ThrusterRec& t : v->thrusters) {
            VECTOR3 a, b;
            ThrusterArrow(*v, t, strongest, &a, &b);
            e.Take(a, 0);
            e.Take(b, 0);
        }
        for (const Airlock& box : Airlocks(*v))
            for (const VECTOR3& c : BoxCorners(*v, box.lo, box.hi)) e.Take(c, 0);
        for (const DockRec& d : v->docks) e.Take(mul(v->rot, d.pos) + v->pos, 0);
        for (const AttachRec& a : v->attachments) {
            if (DataPoint(a.id)) continue;
            e.Take(mul(v->rot, a.pos) + v->pos, 0);
            // The line to what hangs there, drawn or not.
            if (a.other != nullptr && !a.holdsParent) e.Take(a.other->pos, 0);
        }
        for (const StreamRec& s : v->streams) {
            VECTOR3 a, b;
            double width, level;
            // The column's round ends reach half its width past its ends.
            if (!StreamColumn(*v, s, &a, &b, &width, &level)) continue;
            e.Take(a, width / 2);
            e.Take(b, width / 2);
        }
    }
    if (vessels.empty()) e.lo = e.hi = _V(0, 0, 0);
    return e;
}

// A round step between ticks, near an eighth of what the view spans.
double TickStep(double span) {
    double want = span / 8, power = std::pow(10.0, std::floor(std::log10(want)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= want) return m * power;
    return 10 * power;
}

// A label to place: its text, and the box of what it names.
struct Label {
    std::string words, cls, vessel;
    Box anchor;
    bool hull;      // names a hull: above it first; else beside a marker first
    P2 centre;      // of the hull or the marker
    double radius;  // of the hull, 0 for a marker
};

// Where a label goes: the first free place of those around what it names,
// nearest first, inside the view. False when there is none, or when the
// view has spent its tries (a crowded view leaves the rest out).
bool PlaceLabel(const Label& l, const Box& inside, const Taken& taken, long* tries, Box* out) {
    const double w = TextWidth(l.words, kLabelSize), h = (kAscent + kDescent) * kLabelSize;
    const Box& a = l.anchor;
    const double cu = (a.x0 + a.x1) / 2, cv = (a.y0 + a.y1) / 2;
    // Directions round what it names, the likeliest first: for a hull above,
    // below, beside, at the diagonals, then between; for a marker beside it
    // first. Turned into steps along the page once.
    struct Turn {
        double du, dv;
    };
    auto steps = [](const double(&degrees)[16]) {
        std::vector<Turn> out;
        for (double d : degrees) out.push_back({std::cos(d * kPi / 180), -std::sin(d * kPi / 180)});
        return out;
    };
    static const std::vector<Turn> kHullTurns =
        steps({90, 270, 0, 180, 45, 135, 315, 225, 67.5, 112.5, 292.5, 247.5, 22.5, 157.5, 337.5, 202.5});
    static const std::vector<Turn> kMarkerTurns =
        steps({0, 180, 90, 270, 315, 45, 225, 135, 337.5, 22.5, 202.5, 157.5, 292.5, 67.5, 247.5, 112.5});
    const std::vector<Turn>& turns = l.hull ? kHullTurns : kMarkerTurns;
    // How far out from the hull's edge or the marker's box, growing to
    // about a fifth of the view: a label further off tells little.
    for (int ring = 0; ring < 16; ++ring) {
        const double d = 2 + ring * (ring < 4 ? 3 : 8);
        for (const Turn& t : turns) {
            if (--*tries < 0) return false;
            const double du = t.du, dv = t.dv;
            // The point where the label meets what it names, out along the
            // direction, and the label beyond it: its centre half its size
            // further along each axis.
            P2 at;
            if (l.hull) {
                at = {l.centre.u + du * (l.radius + d), l.centre.v + dv * (l.radius + d)};
            } else {
                const double ru = (a.x1 - a.x0) / 2 + d, rv = (a.y1 - a.y0) / 2 + d;
                at = {cu + du * ru, cv + dv * rv};
            }
            const double mu = at.u + du * w / 2, mv = at.v + dv * h / 2;
            Box b{mu - w / 2, mv - h / 2, mu + w / 2, mv + h / 2};
            if (b.Inside(inside) && taken.Free(b)) {
                *out = b;
                return true;
            }
        }
    }
    return false;
}

// How far a placed label lies from what it names.
double Apart(const Label& l, const Box& b) {
    if (!l.hull) return l.anchor.Distance(b);
    Box centre{l.centre.u, l.centre.v, l.centre.u, l.centre.v};
    return std::max(0.0, centre.Distance(b) - l.radius);
}

// Each vessel's place in the world's list, which gives it its colour.
using Places = std::unordered_map<const Vessel*, size_t>;

const char* Colour(const Places& place, const Vessel* v) {
    return kPalette[place.at(v) % (sizeof kPalette / sizeof kPalette[0])];
}

// Draws a view; returns how many labels found no place.
size_t DrawView(Svg& svg, Taken& fixed, const Places& place, const std::vector<Vessel*>& vessels,
                const View& view) {
    FixedTexts texts{svg, fixed};
    svg.text += "<g class=\"view\" data-view=\"" + std::string(view.name) + "\" data-scale=\"" +
                std::to_string(view.scale) + "\">\n";
    const Box frame = view.Frame();
    svg.text += "<rect class=\"frame\" x=\"" + Num(view.left) + "\" y=\"" + Num(view.top) + "\" width=\"" +
                Num(kPanel) + "\" height=\"" + Num(kPanel) + "\" fill=\"#ffffff\" stroke=\"#444444\"/>\n";
    texts.Put({view.left, kPanelTop - 18}, "title", view.title, 14, true);

    // Ticks every round step, a faint line across the view at each, and the
    // axes through the origin darker; the numbers outside, in metres.
    const double span = kPanel / view.scale, step = TickStep(span);
    auto tickValues = [&](double centre) {
        std::vector<double> values;
        for (double k = std::ceil((centre - span / 2) / step); k * step <= centre + span / 2; ++k)
            values.push_back(k * step + 0.0);
        return values;
    };
    for (double value : tickValues(view.cu)) {
        double u = view.left + kPanel / 2 + (value - view.cu) * view.scale;
        bool origin = std::fabs(value) < step * 1e-9;
        svg.Line({u, view.top}, {u, view.top + kPanel}, origin ? "axis" : "grid", "",
                 origin ? "stroke=\"#a0a0a0\"" : "stroke=\"#eeeeee\"");
        svg.Line({u, view.top + kPanel}, {u, view.top + kPanel + 4}, "tick", "", "stroke=\"#444444\"");
        std::string number = TickNum(value, step);
        texts.Put({u - TextWidth(number, kTickSize) / 2, view.top + kPanel + 15}, "tick", number, kTickSize,
                  false, " data-value=\"" + number + "\" data-axis=\"" + view.rightAxis + "\"");
    }
    for (double value : tickValues(view.cv)) {
        double v = view.top + kPanel / 2 - (value - view.cv) * view.scale;
        bool origin = std::fabs(value) < step * 1e-9;
        svg.Line({view.left, v}, {view.left + kPanel, v}, origin ? "axis" : "grid", "",
                 origin ? "stroke=\"#a0a0a0\"" : "stroke=\"#eeeeee\"");
        svg.Line({view.left - 4, v}, {view.left, v}, "tick", "", "stroke=\"#444444\"");
        std::string number = TickNum(value, step);
        texts.Put({view.left - 6 - TextWidth(number, kTickSize), v + 0.35 * kTickSize}, "tick", number,
                  kTickSize, false, " data-value=\"" + number + "\" data-axis=\"" + view.upAxis + "\"");
    }
    const std::string rightName = std::string(view.rightAxis) + " (m)",
                      upName = std::string(view.upAxis) + " (m)";
    texts.Put({view.left + kPanel - TextWidth(rightName, kTickSize), view.top + kPanel + 29}, "axis-name",
              rightName, kTickSize);
    texts.Put({view.left - 6 - TextWidth(upName, kTickSize), view.top - 5}, "axis-name", upName, kTickSize);

    svg.text += "<g clip-path=\"url(#clip-" + std::string(view.name) + ")\">\n";
    if (vessels.empty()) {
        const std::string note = "no vessels in the world";
        svg.Text({view.left + (kPanel - TextWidth(note, 14)) / 2, view.top + kPanel / 2}, "empty", "", note,
                 "font-size=\"14\" fill=\"#666666\"");
    }
    // Hulls first, so that what is on a vessel shows above every hull.
    for (size_t i = 0; i < vessels.size(); ++i) {
        const Vessel& v = *vessels[i];
        P2 c = view.At(v.pos);
        const char* colour = Colour(place, &v);
        svg.text += "<circle class=\"hull\" data-vessel=\"" + Escape(v.name) + "\" cx=\"" + Num(c.u) +
                    "\" cy=\"" + Num(c.v) + "\" r=\"" + Num(std::max(v.size * view.scale, 2.0)) +
                    "\" fill=\"" + colour + "\" fill-opacity=\"0.3\" stroke=\"" + colour + "\"/>\n";
    }
    // What the labels must leave free: the ports and points, and each other.
    Taken taken(frame);
    std::vector<Label> names, labels;
    const std::unordered_set<const Vessel*> drawn(vessels.begin(), vessels.end());
    for (const Vessel* each : vessels) {
        const Vessel& v = *each;
        const char* colour = Colour(place, &v);
        const P2 c = view.At(v.pos);
        const double r = std::max(v.size * view.scale, 2.0);
        // A part outside the hull is joined to it by a line from its edge.
        auto mount = [&](const P2& part) {
            double du = part.u - c.u, dv = part.v - c.v, n = std::sqrt(du * du + dv * dv);
            if (n <= r + 0.5) return;
            svg.Line({c.u + du / n * r, c.v + dv / n * r}, part, "mount", v.name,
                     std::string("stroke=\"") + colour + "\" stroke-width=\"1\"");
        };
        for (const ThrusterRec& t : v.thrusters) mount(view.At(mul(v.rot, t.pos) + v.pos));
        for (const DockRec& d : v.docks) mount(view.At(mul(v.rot, d.pos) + v.pos));
        for (const AttachRec& a : v.attachments)
            if (!DataPoint(a.id)) mount(view.At(mul(v.rot, a.pos) + v.pos));

        for (const Airlock& box : Airlocks(v)) {
            std::vector<P2> page;
            for (const VECTOR3& corner : BoxCorners(v, box.lo, box.hi)) page.push_back(view.At(corner));
            svg.Polygon(Outline(page), "airlock", v.name,
                        std::string("fill=\"none\" stroke=\"#008800\" stroke-dasharray=\"") +
                            (box.open ? "4,2" : "1,3") + "\"");
        }
        for (const StreamRec& s : v.streams) {
            VECTOR3 a, b;
            double width, level;
            if (!StreamColumn(v, s, &a, &b, &width, &level)) continue;
            svg.Line(view.At(a), view.At(b), "stream", v.name,
                     "stroke=\"#b08850\" stroke-linecap=\"round\" stroke-opacity=\"" +
                         Num(0.15 + 0.6 * level) + "\" stroke-width=\"" +
                         Num(std::max(width * view.scale, 2.0)) + "\"");
        }
        double strongest = StrongestThrust(v);
        for (const ThrusterRec& t : v.thrusters) {
            VECTOR3 a, b;
            ThrusterArrow(v, t, strongest, &a, &b);
            P2 pa = view.At(a), pb = view.At(b);
            std::string level = LevelColour(t.level);
            svg.Line(pa, pb, "thruster", v.name, "stroke=\"" + level + "\" stroke-width=\"1.5\"");
            double du = pb.u - pa.u, dv = pb.v - pa.v, n = std::sqrt(du * du + dv * dv);
            if (n < 3) continue;  // seen end on
            du /= n;
            dv /= n;
            svg.Polygon({pb,
                         {pb.u - 5 * du - 3 * dv, pb.v - 5 * dv + 3 * du},
                         {pb.u - 5 * du + 3 * dv, pb.v - 5 * dv - 3 * du}},
                        "arrowhead", v.name, "fill=\"" + level + "\"");
        }
        for (size_t p = 0; p < v.docks.size(); ++p) {
            const DockRec& d = v.docks[p];
            P2 at = view.At(mul(v.rot, d.pos) + v.pos);
            svg.text += "<rect class=\"dock\" data-vessel=\"" + Escape(v.name) + "\" data-port=\"" +
                        std::to_string(p) + "\" x=\"" + Num(at.u - 3) + "\" y=\"" + Num(at.v - 3) +
                        "\" width=\"6\" height=\"6\" fill=\"" + (d.mate ? "#000000" : "#ffffff") +
                        "\" stroke=\"#000000\"/>\n";
            Box marker{at.u - 3, at.v - 3, at.u + 3, at.v + 3};
            taken.Add(marker);
            // One label for the two ports of a joint, from the vessel drawn first.
            bool mateDrawnFirst =
                d.mate != nullptr && drawn.count(d.mate) != 0 && place.at(d.mate) < place.at(&v);
            if (d.mate != nullptr && !mateDrawnFirst)
                labels.push_back(Label{v.name + " dock " + std::to_string(p) + " to " + d.mate->name +
                                           " dock " + std::to_string(d.matePort),
                                       "docked", v.name, marker, false, at, 0});
        }
        for (const AttachRec& a : v.attachments) {
            if (DataPoint(a.id)) continue;
            P2 at = view.At(mul(v.rot, a.pos) + v.pos);
            svg.Polygon({{at.u, at.v - 4}, {at.u + 4, at.v}, {at.u, at.v + 4}, {at.u - 4, at.v}}, "attach",
                        v.name,
                        std::string("fill=\"") + (a.other ? "#cc6600" : "#ffffff") + "\" stroke=\"#cc6600\"");
            Box marker{at.u - 4, at.v - 4, at.u + 4, at.v + 4};
            taken.Add(marker);
            // Drawn from the parent's side: the point that holds a child.
            if (a.other != nullptr && !a.holdsParent) {
                svg.Line(at, view.At(a.other->pos), "hangs", v.name,
                         "stroke=\"#cc6600\" stroke-dasharray=\"2,2\"");
                labels.push_back(Label{"holds " + a.other->name, "holds", v.name, marker, false, at, 0});
            }
        }
        names.push_back(Label{v.name, "name", v.name, {c.u - r, c.v - r, c.u + r, c.v + r}, true, c, r});
    }
    labels.insert(labels.begin(), names.begin(), names.end());

    // The labels where they fit, names first; one set apart from what it
    // names gets a line to it.
    const Box inside{frame.x0 + 2, frame.y0 + 2, frame.x1 - 2, frame.y1 - 2};
    // Enough for every label of a view that has room for them; a crowded
    // view stops trying, and says how many it left out.
    long tries = 10000;
    size_t left = 0;
    std::string placed;
    for (const Label& l : labels) {
        Box b;
        if (!PlaceLabel(l, inside, taken, &tries, &b)) {
            ++left;
            continue;
        }
        taken.Add(b);
        if (Apart(l, b) > 6) {
            P2 to{std::clamp(l.centre.u, b.x0, b.x1), std::clamp(l.centre.v, b.y0, b.y1)};
            P2 from = l.centre;
            double du = to.u - from.u, dv = to.v - from.v, n = std::sqrt(du * du + dv * dv);
            if (l.radius > 0 && n > l.radius) from = {from.u + du / n * l.radius, from.v + dv / n * l.radius};
            svg.Line(from, to, "leader", l.vessel, "stroke=\"#777777\" stroke-width=\"0.8\"");
        }
        // On a light ground of its own, so that it reads over lines and hulls.
        Svg one;
        one.text += "<rect class=\"label-ground\" x=\"" + Num(b.x0) + "\" y=\"" + Num(b.y0) + "\" width=\"" +
                    Num(b.x1 - b.x0) + "\" height=\"" + Num(b.y1 - b.y0) +
                    "\" fill=\"#ffffff\" fill-opacity=\"0.75\"/>\n";
        one.Text({b.x0 + 1, b.y0 + kAscent * kLabelSize}, l.cls, l.vessel, l.words,
                 "font-size=\"" + Num(kLabelSize) + "\"");
        placed += one.text;
    }
    svg.text += placed;
    svg.text += "</g>\n</g>\n";
    return left;
}

// What the symbols mean, in rows under the views.
void DrawLegend(Svg& svg, Taken& fixed, double top, double width, double* bottom) {
    struct Item {
        const char* symbol;
        const char* words;
    } items[] = {
        {"hull", "hull, as large as the vessel, its name beside it"},
        {"dock", "docking port (filled: docked)"},
        {"attach", "attachment point (filled: holds a vessel, dashed line to it)"},
        {"airlock", "airlock (dashes: open, dots: closed)"},
        {"thruster", "thruster, the way its exhaust leaves (grey idle, red at full)"},
        {"stream", "dust or exhaust stream"},
        {"mount", "a part outside the hull, joined to it"},
        {"leader", "line to a label set apart"},
        {"axis", "axis through the origin"},
    };
    FixedTexts texts{svg, fixed};
    double u = kAxisRoom, v = top;
    svg.text += "<g class=\"legend\">\n";
    for (const Item& item : items) {
        const double need = 22 + TextWidth(item.words, kLabelSize) + 16;
        if (u + need > width - kRightMargin && u > kAxisRoom) {
            u = kAxisRoom;
            v += kLegendRow;
        }
        const double mid = v - 4;  // half a letter's height above the baseline
        const std::string symbol = item.symbol;
        std::string shape;
        if (symbol == "hull")
            shape = "<circle cx=\"" + Num(u + 8) + "\" cy=\"" + Num(mid) +
                    "\" r=\"6\" fill=\"#1f77b4\" fill-opacity=\"0.3\" stroke=\"#1f77b4\"/>";
        else if (symbol == "dock")
            shape = "<rect x=\"" + Num(u + 1) + "\" y=\"" + Num(mid - 3) +
                    "\" width=\"6\" height=\"6\" fill=\"#ffffff\" stroke=\"#000000\"/><rect x=\"" +
                    Num(u + 9) + "\" y=\"" + Num(mid - 3) +
                    "\" width=\"6\" height=\"6\" fill=\"#000000\" stroke=\"#000000\"/>";
        else if (symbol == "attach")
            shape = "<polygon points=\"" + Num(u + 8) + "," + Num(mid - 4) + " " + Num(u + 12) + "," +
                    Num(mid) + " " + Num(u + 8) + "," + Num(mid + 4) + " " + Num(u + 4) + "," + Num(mid) +
                    "\" fill=\"#cc6600\" stroke=\"#cc6600\"/>";
        else if (symbol == "airlock")
            shape =
                "<rect x=\"" + Num(u + 1) + "\" y=\"" + Num(mid - 5) +
                "\" width=\"14\" height=\"10\" fill=\"none\" stroke=\"#008800\" stroke-dasharray=\"4,2\"/>";
        else if (symbol == "thruster")
            shape = "<line x1=\"" + Num(u) + "\" y1=\"" + Num(mid) + "\" x2=\"" + Num(u + 16) + "\" y2=\"" +
                    Num(mid) + "\" stroke=\"#ff3000\" stroke-width=\"1.5\"/><polygon points=\"" +
                    Num(u + 16) + "," + Num(mid) + " " + Num(u + 11) + "," + Num(mid - 3) + " " +
                    Num(u + 11) + "," + Num(mid + 3) + "\" fill=\"#ff3000\"/>";
        else if (symbol == "stream")
            shape = "<line x1=\"" + Num(u + 3) + "\" y1=\"" + Num(mid) + "\" x2=\"" + Num(u + 13) +
                    "\" y2=\"" + Num(mid) +
                    "\" stroke=\"#b08850\" stroke-linecap=\"round\" stroke-width=\"6\"/>";
        else if (symbol == "mount")
            shape = "<line x1=\"" + Num(u) + "\" y1=\"" + Num(mid) + "\" x2=\"" + Num(u + 16) + "\" y2=\"" +
                    Num(mid) + "\" stroke=\"#1f77b4\" stroke-width=\"1\"/>";
        else if (symbol == "leader")
            shape = "<line x1=\"" + Num(u) + "\" y1=\"" + Num(mid) + "\" x2=\"" + Num(u + 16) + "\" y2=\"" +
                    Num(mid) + "\" stroke=\"#777777\" stroke-width=\"0.8\"/>";
        else
            shape = "<line x1=\"" + Num(u) + "\" y1=\"" + Num(mid) + "\" x2=\"" + Num(u + 16) + "\" y2=\"" +
                    Num(mid) + "\" stroke=\"#a0a0a0\"/>";
        svg.text += "<g class=\"legend-item\" data-symbol=\"" + symbol + "\">" + shape + "\n";
        texts.Put({u + 22, v}, "legend", item.words, kLabelSize);
        svg.text += "</g>\n";
        u += need;
    }
    svg.text += "</g>\n";
    *bottom = v + kDescent * kLabelSize;
}

}  // namespace

std::string WorldPicture(const World& world, const std::vector<Vessel*>& chosen) {
    std::vector<Vessel*> vessels = chosen.empty() ? world.Vessels() : chosen;
    View top{"top", "from above", "x", "z", &VECTOR3::x, &VECTOR3::z};
    View side{"side", "from the side", "z", "y", &VECTOR3::z, &VECTOR3::y};
    top.left = kAxisRoom;
    side.left = kAxisRoom + kPanel + kGap + kAxisRoom;
    top.top = side.top = kPanelTop;

    // One scale for both views, so that a vessel has one size in both: the
    // largest span of the three axes fills a view.
    Extent e = Reach(vessels);
    double span = std::max({e.hi.x - e.lo.x, e.hi.y - e.lo.y, e.hi.z - e.lo.z, kMinSpan}) * kSpanMargin;
    for (View* v : {&top, &side}) {
        v->scale = kPanel / span;
        v->cu = (e.lo.*(v->right) + e.hi.*(v->right)) / 2;
        v->cv = (e.lo.*(v->up) + e.hi.*(v->up)) / 2;
    }

    const double width = side.left + kPanel + kRightMargin;
    Places place;
    for (const Vessel* v : world.Vessels()) place.emplace(v, place.size());
    Svg svg;
    Taken fixed(Box{0, 0, width, kPanelTop + kPanel + kBelowPanel + 16 + 10 * kLegendRow});
    std::string views;
    size_t left = 0;
    for (const View* v : {&top, &side}) {
        Svg one;
        left += DrawView(one, fixed, place, vessels, *v);
        views += one.text;
    }
    std::string caption = "t = " + Num(world.SimTime()) + " s";
    if (left > 0) caption += "   (" + std::to_string(left) + " labels left out: no room for them)";
    Svg legend;
    double bottom = 0;
    DrawLegend(legend, fixed, kPanelTop + kPanel + kBelowPanel + 16, width, &bottom);
    const double height = std::ceil(bottom + 10);

    svg.text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        Num(width) + "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) +
        "\" font-family=\"sans-serif\" data-time=\"" + Num(world.SimTime()) + "\">\n";
    svg.text += "<defs>\n";
    for (const View* v : {&top, &side})
        svg.text += "<clipPath id=\"clip-" + std::string(v->name) + "\"><rect x=\"" + Num(v->left) +
                    "\" y=\"" + Num(v->top) + "\" width=\"" + Num(kPanel) + "\" height=\"" + Num(kPanel) +
                    "\"/></clipPath>\n";
    svg.text += "</defs>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg.Text({kAxisRoom, 20}, "caption", "", caption, "font-size=\"14\"");
    svg.text += views + legend.text + "</svg>\n";
    return svg.text;
}

std::string HudPicture(const std::string& vessel, const std::vector<HudText>& texts) {
    // The screen the host paints HUDs on.
    const int width = 1024, height = 768;
    const double size = 14;
    Svg svg;
    svg.text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
        std::to_string(width) + " " + std::to_string(height) + "\" font-family=\"monospace\">\n";
    svg.text += "<rect width=\"100%\" height=\"100%\" fill=\"#0b1a10\"/>\n";
    for (const HudText& t : texts)
        // TextOutA's position is the top left of the text: its baseline lies
        // a capital's height and a little below.
        svg.Text({static_cast<double>(t.x), t.y + 0.8 * size}, "hud", vessel, t.text,
                 "font-size=\"" + Num(size) + "\" fill=\"#33ff66\" xml:space=\"preserve\"");
    svg.text += "</svg>\n";
    return svg.text;
}

}  // namespace host
