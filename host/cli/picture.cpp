#include "picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "mathutil.h"
#include "text.h"

namespace host {

namespace {

const char* const kPalette[] = {"#1f77b4", "#2ca02c", "#9467bd", "#8c564b",
                                "#d6a000", "#17becf", "#e377c2", "#7f7f7f"};
const double kPanel = 480;   // px, each view is a square
const double kMargin = 20;   // px between the views and around them
const double kTitle = 30;    // px above the views
const double kMinSpan = 10;  // m: the least a view shows

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// Text as SVG holds it: well-formed XML whatever the bytes, names that are
// not UTF-8 included.
std::string Escape(const std::string& raw) {
    // XML has no place for U+FFFE and U+FFFF either.
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        bool nonCharacter = raw.compare(i, 3, "\xEF\xBF\xBE") == 0 || raw.compare(i, 3, "\xEF\xBF\xBF") == 0;
        text += nonCharacter ? '?' : raw[i];
        if (nonCharacter) i += 2;
    }
    text = text::EscapeBadUtf8(text);
    std::string out;
    for (char c : text) {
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
                // XML 1.0 has no place for most control characters.
                out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        }
    }
    return out;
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

// One view: which global axes go right and up, and where it lies on the page.
struct View {
    const char* title;
    const char* axes;
    double VECTOR3::*right;
    double VECTOR3::*up;
    double left = 0, top = 0;
    double cu = 0, cv = 0, scale = 1;

    P2 At(const VECTOR3& p) const {
        return {left + kPanel / 2 + (p.*right - cu) * scale, top + kPanel / 2 - (p.*up - cv) * scale};
    }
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

class Svg {
public:
    std::string text;
    void Line(const P2& a, const P2& b, const std::string& cls, const std::string& vessel,
              const std::string& style) {
        text += "<line class=\"" + cls + "\" data-vessel=\"" + Escape(vessel) + "\" x1=\"" + Num(a.u) +
                "\" y1=\"" + Num(a.v) + "\" x2=\"" + Num(b.u) + "\" y2=\"" + Num(b.v) + "\" " + style +
                "/>\n";
    }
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

void DrawView(Svg& svg, const World& world, const std::vector<Vessel*>& vessels, View& view) {
    // What the view must hold: every hull and everything drawn around it.
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    auto take = [&](const VECTOR3& p, double r) {
        lo[0] = std::min(lo[0], p.*view.right - r);
        hi[0] = std::max(hi[0], p.*view.right + r);
        lo[1] = std::min(lo[1], p.*view.up - r);
        hi[1] = std::max(hi[1], p.*view.up + r);
    };
    for (const Vessel* v : vessels) {
        take(v->pos, v->size);
        double strongest = StrongestThrust(*v);
        for (const ThrusterRec& t : v->thrusters) {
            VECTOR3 a, b;
            ThrusterArrow(*v, t, strongest, &a, &b);
            take(b, 0);
        }
        for (const Airlock& box : Airlocks(*v))
            for (const VECTOR3& c : BoxCorners(*v, box.lo, box.hi)) take(c, 0);
    }
    if (vessels.empty()) lo[0] = lo[1] = hi[0] = hi[1] = 0;
    view.cu = (lo[0] + hi[0]) / 2;
    view.cv = (lo[1] + hi[1]) / 2;
    double span = std::max({hi[0] - lo[0], hi[1] - lo[1], kMinSpan}) * 1.15;
    view.scale = kPanel / span;

    svg.text += "<g class=\"view\" data-view=\"" + std::string(view.title) + "\" data-scale=\"" +
                std::to_string(view.scale) + "\">\n";
    svg.text += "<rect x=\"" + Num(view.left) + "\" y=\"" + Num(view.top) + "\" width=\"" + Num(kPanel) +
                "\" height=\"" + Num(kPanel) + "\" fill=\"#ffffff\" stroke=\"#444444\"/>\n";
    svg.Text({view.left, view.top - 8}, "title", "", std::string(view.title) + " (" + view.axes + ")",
             "font-size=\"14\" font-weight=\"bold\"");
    // A scale bar of a round length about a fifth of the view.
    double bar = std::pow(10.0, std::floor(std::log10(span / 5)));
    if (bar * 5 * view.scale < kPanel / 5) bar *= 5;
    P2 b0{view.left + 10, view.top + kPanel - 10}, b1{b0.u + bar * view.scale, b0.v};
    svg.Line(b0, b1, "scale", "", "stroke=\"#000000\" stroke-width=\"2\"");
    svg.Text({b0.u, b0.v - 5}, "scale", "", Num(bar) + " m", "font-size=\"11\"");

    svg.text += "<g clip-path=\"url(#clip-" + std::string(view.title) + ")\">\n";
    // Hulls first, so that what is on a vessel shows above every hull.
    for (size_t i = 0; i < vessels.size(); ++i) {
        const Vessel& v = *vessels[i];
        P2 c = view.At(v.pos);
        const char* colour = kPalette[world.IndexOf(&v) % (sizeof kPalette / sizeof kPalette[0])];
        svg.text += "<circle class=\"hull\" data-vessel=\"" + Escape(v.name) + "\" cx=\"" + Num(c.u) +
                    "\" cy=\"" + Num(c.v) + "\" r=\"" + Num(std::max(v.size * view.scale, 2.0)) +
                    "\" fill=\"" + colour + "\" fill-opacity=\"0.3\" stroke=\"" + colour + "\"/>\n";
    }
    for (const Vessel* each : vessels) {
        const Vessel& v = *each;
        for (const Airlock& box : Airlocks(v)) {
            std::vector<P2> page;
            for (const VECTOR3& c : BoxCorners(v, box.lo, box.hi)) page.push_back(view.At(c));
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
            std::string colour = LevelColour(t.level);
            svg.Line(pa, pb, "thruster", v.name, "stroke=\"" + colour + "\" stroke-width=\"1.5\"");
            double du = pb.u - pa.u, dv = pb.v - pa.v, n = std::sqrt(du * du + dv * dv);
            if (n < 3) continue;  // seen end on
            du /= n;
            dv /= n;
            svg.Polygon({pb,
                         {pb.u - 5 * du - 3 * dv, pb.v - 5 * dv + 3 * du},
                         {pb.u - 5 * du + 3 * dv, pb.v - 5 * dv - 3 * du}},
                        "arrowhead", v.name, "fill=\"" + colour + "\"");
        }
        for (size_t p = 0; p < v.docks.size(); ++p) {
            const DockRec& d = v.docks[p];
            P2 at = view.At(mul(v.rot, d.pos) + v.pos);
            svg.text += "<rect class=\"dock\" data-vessel=\"" + Escape(v.name) + "\" data-port=\"" +
                        std::to_string(p) + "\" x=\"" + Num(at.u - 3) + "\" y=\"" + Num(at.v - 3) +
                        "\" width=\"6\" height=\"6\" fill=\"" + (d.mate ? "#000000" : "#ffffff") +
                        "\" stroke=\"#000000\"/>\n";
            if (d.mate != nullptr)
                svg.Text({at.u + 5, at.v + 12}, "docked", v.name,
                         "dock " + std::to_string(p) + ": " + d.mate->name, "font-size=\"10\"");
        }
        for (const AttachRec& a : v.attachments) {
            if (DataPoint(a.id)) continue;
            P2 at = view.At(mul(v.rot, a.pos) + v.pos);
            svg.Polygon({{at.u, at.v - 4}, {at.u + 4, at.v}, {at.u, at.v + 4}, {at.u - 4, at.v}}, "attach",
                        v.name,
                        std::string("fill=\"") + (a.other ? "#cc6600" : "#ffffff") + "\" stroke=\"#cc6600\"");
            // Drawn from the parent's side: the point that holds a child.
            if (a.other != nullptr && !a.holdsParent) {
                svg.Line(at, view.At(a.other->pos), "hangs", v.name,
                         "stroke=\"#cc6600\" stroke-dasharray=\"2,2\"");
                svg.Text({at.u + 5, at.v - 5}, "holds", v.name, "holds " + a.other->name, "font-size=\"10\"");
            }
        }
        P2 c = view.At(v.pos);
        svg.Text({c.u, c.v - std::max(v.size * view.scale, 2.0) - 4}, "name", v.name, v.name,
                 "font-size=\"12\" text-anchor=\"middle\"");
    }
    svg.text += "</g>\n</g>\n";
}

}  // namespace

std::string WorldPicture(const World& world, const std::vector<Vessel*>& chosen) {
    std::vector<Vessel*> vessels = chosen.empty() ? world.Vessels() : chosen;
    View top{"top", "x right, z up", &VECTOR3::x, &VECTOR3::z};
    View side{"side", "z right, y up", &VECTOR3::z, &VECTOR3::y};
    top.left = kMargin;
    side.left = 2 * kMargin + kPanel;
    top.top = side.top = kTitle + kMargin;
    double width = 3 * kMargin + 2 * kPanel, height = kTitle + 2 * kMargin + kPanel;

    Svg svg;
    svg.text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        Num(width) + "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) +
        "\" font-family=\"sans-serif\" data-time=\"" + Num(world.SimTime()) + "\">\n";
    svg.text += "<defs>\n";
    for (const View* v : {&top, &side})
        svg.text += "<clipPath id=\"clip-" + std::string(v->title) + "\"><rect x=\"" + Num(v->left) +
                    "\" y=\"" + Num(v->top) + "\" width=\"" + Num(kPanel) + "\" height=\"" + Num(kPanel) +
                    "\"/></clipPath>\n";
    svg.text += "</defs>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg.Text({kMargin, kTitle - 6}, "caption", "", "t = " + Num(world.SimTime()) + " s", "font-size=\"14\"");
    DrawView(svg, world, vessels, top);
    DrawView(svg, world, vessels, side);
    svg.text += "</svg>\n";
    return svg.text;
}

std::string HudPicture(const std::string& vessel, const std::vector<HudText>& texts) {
    // The screen the host paints HUDs on.
    const int width = 1024, height = 768;
    Svg svg;
    svg.text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
        std::to_string(width) + " " + std::to_string(height) + "\" font-family=\"monospace\">\n";
    svg.text += "<rect width=\"100%\" height=\"100%\" fill=\"#0b1a10\"/>\n";
    for (const HudText& t : texts)
        // TextOutA's position is the top left of the text.
        svg.Text({static_cast<double>(t.x), static_cast<double>(t.y)}, "hud", vessel, t.text,
                 "font-size=\"14\" dominant-baseline=\"hanging\" fill=\"#33ff66\" xml:space=\"preserve\"");
    svg.text += "</svg>\n";
    return svg.text;
}

}  // namespace host
