// The host simulator's interface as vessel modules see it: types, handles, the
// vessel classes, the global host functions and the module library. The host
// library implements everything declared here; a module includes this header
// and meets the host only through it.
#ifndef FRAME_HOSTAPI_H
#define FRAME_HOSTAPI_H

#include <cmath>
#include <cstdint>

// ---------------------------------------------------------------------------
// Linkage
// ---------------------------------------------------------------------------

#if defined(_WIN32) && defined(HEADLESS_HOST_LISTED_EXPORTS)
// The build gives the linker the module's exports as a list (a .def file),
// so that a DLL exports exactly its entry points, as on the other platforms.
#define DLLCLBK extern "C"
#elif defined(_WIN32)
#define DLLCLBK extern "C" __declspec(dllexport)
#endif
#if defined(_WIN32)
#if defined(HOST_LIBRARY_BUILD)
#define OAPIFUNC __declspec(dllexport)
#else
#define OAPIFUNC __declspec(dllimport)
#endif
#else
#define DLLCLBK extern "C" __attribute__((visibility("default")))
#define OAPIFUNC __attribute__((visibility("default")))
#endif

// ---------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------

#if defined(_WIN32)
// The platform supplies DWORD, HINSTANCE and HDC. Its min and max macros
// would break the standard library's, and its empty far and near words
// ordinary names.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef far
#undef near
#else
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef unsigned int UINT;
typedef int BOOL;

// The module instance is the module's load address, as on the simulator's
// own platform.
typedef void* HINSTANCE;
struct HostCanvas;
typedef HostCanvas* HDC;
#endif

struct VECTOR3 {
    double x, y, z;
};

struct MATRIX3 {
    double m11, m12, m13;
    double m21, m22, m23;
    double m31, m32, m33;
};

inline VECTOR3 _V(double x, double y, double z) { return VECTOR3{x, y, z}; }

inline MATRIX3 _M(double m11, double m12, double m13, double m21, double m22, double m23, double m31,
                  double m32, double m33) {
    return MATRIX3{m11, m12, m13, m21, m22, m23, m31, m32, m33};
}

inline VECTOR3 operator+(const VECTOR3& a, const VECTOR3& b) { return _V(a.x + b.x, a.y + b.y, a.z + b.z); }
inline VECTOR3 operator-(const VECTOR3& a, const VECTOR3& b) { return _V(a.x - b.x, a.y - b.y, a.z - b.z); }
inline VECTOR3 operator-(const VECTOR3& a) { return _V(-a.x, -a.y, -a.z); }
inline VECTOR3 operator*(const VECTOR3& a, double f) { return _V(a.x * f, a.y * f, a.z * f); }
inline VECTOR3 operator/(const VECTOR3& a, double f) { return _V(a.x / f, a.y / f, a.z / f); }
inline double dotp(const VECTOR3& a, const VECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline VECTOR3 crossp(const VECTOR3& a, const VECTOR3& b) {
    return _V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline double length(const VECTOR3& a) { return std::sqrt(dotp(a, a)); }
inline double dist(const VECTOR3& a, const VECTOR3& b) { return length(a - b); }

// Matrix times vector, and transposed matrix times vector.
inline VECTOR3 mul(const MATRIX3& m, const VECTOR3& v) {
    return _V(m.m11 * v.x + m.m12 * v.y + m.m13 * v.z, m.m21 * v.x + m.m22 * v.y + m.m23 * v.z,
              m.m31 * v.x + m.m32 * v.y + m.m33 * v.z);
}
inline VECTOR3 tmul(const MATRIX3& m, const VECTOR3& v) {
    return _V(m.m11 * v.x + m.m21 * v.y + m.m31 * v.z, m.m12 * v.x + m.m22 * v.y + m.m32 * v.z,
              m.m13 * v.x + m.m23 * v.y + m.m33 * v.z);
}
inline MATRIX3 mul(const MATRIX3& a, const MATRIX3& b) {
    return _M(a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31, a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32,
              a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33, a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31,
              a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32, a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33,
              a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31, a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32,
              a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33);
}

// ---------------------------------------------------------------------------
// Handles: opaque, compared only with each other and with null
// ---------------------------------------------------------------------------

typedef struct HostObject_* OBJHANDLE;
typedef struct HostThruster_* THRUSTER_HANDLE;
typedef struct HostThGroup_* THGROUP_HANDLE;
typedef struct HostPropellant_* PROPELLANT_HANDLE;
typedef struct HostAttachment_* ATTACHMENTHANDLE;
typedef struct HostDock_* DOCKHANDLE;
typedef struct HostMesh_* MESHHANDLE;
typedef struct HostSurface_* SURFHANDLE;
typedef struct HostStream_* PSTREAM_HANDLE;
typedef struct HostVisual_* VISHANDLE;
typedef struct HostFile_* FILEHANDLE;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

enum THGROUP_TYPE {
    THGROUP_MAIN = 0,
    THGROUP_RETRO = 1,
    THGROUP_HOVER = 2,
    THGROUP_ATT_PITCHUP = 3,
    THGROUP_ATT_PITCHDOWN = 4,
    THGROUP_ATT_YAWLEFT = 5,
    THGROUP_ATT_YAWRIGHT = 6,
    THGROUP_ATT_BANKLEFT = 7,
    THGROUP_ATT_BANKRIGHT = 8,
    THGROUP_ATT_RIGHT = 9,
    THGROUP_ATT_LEFT = 10,
    THGROUP_ATT_UP = 11,
    THGROUP_ATT_DOWN = 12,
    THGROUP_ATT_FORWARD = 13,
    THGROUP_ATT_BACK = 14
};
const int THGROUP_TYPE_COUNT = 15;

struct PARTICLESTREAMSPEC {
    DWORD flags;
    double srcsize;      // particle size at creation, m
    double srcrate;      // particles per second
    double v0;           // emission speed, m/s
    double srcspread;    // randomisation of the emission velocity
    double lifetime;     // s
    double growthrate;   // m/s
    double atmslowdown;  // slow-down rate in atmosphere
    enum LTYPE { EMISSIVE = 0, DIFFUSE = 1 } ltype;
    enum LEVELMAP { LVL_FLAT = 0, LVL_LIN = 1, LVL_SQRT = 2, LVL_PLIN = 3, LVL_PSQRT = 4 } levelmap;
    double lmin, lmax;
    enum ATMSMAP { ATM_FLAT = 0, ATM_PLIN = 1, ATM_PLOG = 2 } atmsmap;
    double amin, amax;
    SURFHANDLE tex;
};

// A vessel's state as handed to vessel creation. Positions and velocities are
// relative to the reference body (the host's global frame when rbody is null);
// arot holds the orientation as the angles (a, b, c) of the rotation matrix
// Rx(a)·Ry(b)·Rz(c), with the same elementary matrices as the host uses.
struct VESSELSTATUS {
    VECTOR3 rpos;
    VECTOR3 rvel;
    VECTOR3 vrot;  // angular velocity, vessel frame, rad/s
    VECTOR3 arot;
    double fuel;      // propellant level of every tank, 0 to 1
    double eng_main;  // main (positive) or retro (negative) thrust level
    double eng_hovr;  // hover thrust level
    OBJHANDLE rbody;
    OBJHANDLE base;
    int port;
    int status;  // 0 free flight, 1 landed
    double vdata[10];
    double fdata[10];
    DWORD flag[10];
};

struct HUDPAINTSPEC {
    int W, H;
    int CX, CY;
    double Scale;
    int Markersize;
};

enum HUDMODE { HUD_NONE = 0, HUD_ORBIT = 1, HUD_SURFACE = 2, HUD_DOCKING = 3 };

typedef double (*LiftCoeffFunc)(double aoa);

// ---------------------------------------------------------------------------
// Vessel interface: non-virtual operations implemented by the host
// ---------------------------------------------------------------------------

class OAPIFUNC VESSEL {
public:
    VESSEL(OBJHANDLE hVessel, int fmodel = 1);
    virtual ~VESSEL();

    // identity and state
    OBJHANDLE GetHandle() const;
    char* GetName() const;
    char* GetClassNameA() const;
    int GetFlightModel() const;
    double GetSize() const;
    double GetEmptyMass() const;
    double GetMass() const;
    void GetStatus(VESSELSTATUS& status) const;
    void DefSetState(const VESSELSTATUS* status) const;
    void GetGlobalPos(VECTOR3& pos) const;
    void GetGlobalVel(VECTOR3& vel) const;
    void GetAngularVel(VECTOR3& avel) const;
    void SetAngularVel(const VECTOR3& avel) const;
    void GetRotationMatrix(MATRIX3& R) const;
    void SetRotationMatrix(const MATRIX3& R) const;
    void GlobalRot(const VECTOR3& rloc, VECTOR3& rglob) const;
    void Local2Global(const VECTOR3& local, VECTOR3& global) const;
    void Global2Local(const VECTOR3& global, VECTOR3& local) const;
    void Local2Rel(const VECTOR3& local, VECTOR3& rel) const;

    // hull definition
    void SetSize(double size) const;
    void SetEmptyMass(double m) const;
    void SetPMI(const VECTOR3& pmi) const;
    void SetCrossSections(const VECTOR3& cs) const;
    void SetRotDrag(const VECTOR3& rd) const;
    void SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const;
    void SetSurfaceFrictionCoeff(double mu_lng, double mu_lat) const;
    void SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) const;
    void EnableTransponder(bool enable) const;
    void InitNavRadios(DWORD nnav) const;
    void SetCameraOffset(const VECTOR3& co) const;
    void SetVisibilityLimit(double vislimit, double spotlimit = -1.0) const;
    void SetAlbedoRGB(const VECTOR3& albedo) const;
    bool SetGravityGradientDamping(double damp) const;
    void SetWingAspect(double aspect) const;
    void SetWingEffectiveness(double eff) const;
    void SetMaxWheelbrakeForce(double f) const;
    void SetBankMomentScale(double scale) const;
    void SetPitchMomentScale(double scale) const;
    void SetYawMomentScale(double scale) const;
    void SetCOG_elev(double h) const;
    void SetLiftCoeffFunc(LiftCoeffFunc lcf) const;

    // meshes
    UINT AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs = 0) const;
    UINT AddMesh(const char* meshname, const VECTOR3* ofs = 0) const;
    bool SetMeshVisibilityMode(UINT idx, WORD mode) const;
    void ClearMeshes() const;

    // docking ports
    DOCKHANDLE CreateDock(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) const;
    void SetDockParams(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) const;
    UINT DockCount() const;
    DOCKHANDLE GetDockHandle(UINT n) const;
    OBJHANDLE GetDockStatus(DOCKHANDLE hDock) const;

    // propulsion
    PROPELLANT_HANDLE CreatePropellantResource(double maxmass, double mass = -1.0,
                                               double efficiency = 1.0) const;
    void ClearPropellantResources() const;
    double GetPropellantMass(PROPELLANT_HANDLE ph) const;
    THRUSTER_HANDLE CreateThruster(const VECTOR3& pos, const VECTOR3& dir, double maxth0,
                                   PROPELLANT_HANDLE hp = 0, double isp0 = 0.0, double isp_ref = 0.0,
                                   double p_ref = 101.4e3) const;
    void ClearThrusterDefinitions() const;
    THGROUP_HANDLE CreateThrusterGroup(THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt) const;
    void SetThrusterGroupLevel(THGROUP_TYPE thgt, double level) const;
    double GetThrusterGroupLevel(THGROUP_TYPE thgt) const;
    UINT AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex = 0) const;
    UINT AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos, const VECTOR3& dir,
                    SURFHANDLE tex = 0) const;
    void ClearExhaustRefs() const;
    void ClearAttExhaustRefs() const;
    PSTREAM_HANDLE AddExhaustStream(THRUSTER_HANDLE th, const VECTOR3& pos,
                                    PARTICLESTREAMSPEC* pss = 0) const;

    // attachment points
    ATTACHMENTHANDLE CreateAttachment(bool toparent, const VECTOR3& pos, const VECTOR3& dir,
                                      const VECTOR3& rot, const char* id, bool loose = false) const;
    bool DelAttachment(ATTACHMENTHANDLE attachment) const;
    void SetAttachmentParams(ATTACHMENTHANDLE attachment, const VECTOR3& pos, const VECTOR3& dir,
                             const VECTOR3& rot) const;
    void GetAttachmentParams(ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) const;
    const char* GetAttachmentId(ATTACHMENTHANDLE attachment) const;
    OBJHANDLE GetAttachmentStatus(ATTACHMENTHANDLE attachment) const;
    DWORD AttachmentCount(bool toparent) const;
    ATTACHMENTHANDLE GetAttachmentHandle(bool toparent, DWORD i) const;
    bool AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment, ATTACHMENTHANDLE child_attachment) const;
    bool DetachChild(ATTACHMENTHANDLE attachment, double vel = 0.0) const;

    // scenario
    void SaveDefaultState(FILEHANDLE scn) const;
    void ParseScenarioLineEx(char* line, void* status) const;

private:
    friend class VESSEL2;
    OBJHANDLE hVessel_;
    int flightModel_;
};

// ---------------------------------------------------------------------------
// Vessel callbacks, in the host's slot order; the host implements the defaults
// ---------------------------------------------------------------------------

class OAPIFUNC VESSEL2 : public VESSEL {
public:
    VESSEL2(OBJHANDLE hVessel, int fmodel = 1);
    virtual ~VESSEL2();

    virtual void clbkSetClassCaps(FILEHANDLE cfg);
    virtual void clbkSaveState(FILEHANDLE scn);
    virtual void clbkLoadStateEx(FILEHANDLE scn, void* status);
    virtual void clbkSetStateEx(const void* status);
    virtual void clbkPostCreation();
    virtual void clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel);
    virtual void clbkPreStep(double simt, double simdt, double mjd);
    virtual void clbkPostStep(double simt, double simdt, double mjd);
    virtual bool clbkPlaybackEvent(double simt, double event_t, const char* event_type, const char* event);
    virtual void clbkVisualCreated(VISHANDLE vis, int refcount);
    virtual void clbkVisualDestroyed(VISHANDLE vis, int refcount);
    virtual void clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC);
    virtual void clbkRCSMode(int mode);
    virtual void clbkADCtrlMode(DWORD mode);
    virtual void clbkHUDMode(int mode);
    virtual void clbkMFDMode(int mfd, int mode);
    virtual void clbkNavMode(int mode, bool active);
    virtual void clbkDockEvent(int dock, OBJHANDLE mate);
    virtual void clbkAnimate(double simt);
    virtual int clbkConsumeDirectKey(char* kstate);
    virtual int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate);
    virtual bool clbkLoadGenericCockpit();
    virtual bool clbkLoadPanel(int id);
    virtual bool clbkPanelMouseEvent(int id, int event, int mx, int my);
    virtual bool clbkPanelRedrawEvent(int id, int event, SURFHANDLE surf);
    virtual bool clbkLoadVC(int id);
    virtual bool clbkVCMouseEvent(int id, int event, VECTOR3& p);
    virtual bool clbkVCRedrawEvent(int id, int event, SURFHANDLE surf);
};

// ---------------------------------------------------------------------------
// Global host functions
// ---------------------------------------------------------------------------

// vessels
OAPIFUNC DWORD oapiGetVesselCount();
OAPIFUNC OBJHANDLE oapiGetVesselByIndex(int index);
OAPIFUNC OBJHANDLE oapiGetVesselByName(const char* name);
OAPIFUNC OBJHANDLE oapiGetObjectByName(const char* name);
OAPIFUNC VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel);
OAPIFUNC void oapiGetObjectName(OBJHANDLE hObj, char* name, int n);
OAPIFUNC void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos);
OAPIFUNC void oapiGetGlobalVel(OBJHANDLE hObj, VECTOR3* vel);
OAPIFUNC double oapiGetSize(OBJHANDLE hObj);
OAPIFUNC double oapiGetEmptyMass(OBJHANDLE hVessel);
OAPIFUNC void oapiSetEmptyMass(OBJHANDLE hVessel, double mass);
OAPIFUNC OBJHANDLE oapiCreateVessel(const char* name, const char* classname, const VESSELSTATUS& status);
OAPIFUNC bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hVesselFocus = 0);
OAPIFUNC OBJHANDLE oapiGetFocusObject();
OAPIFUNC OBJHANDLE oapiSetFocusObject(OBJHANDLE hVessel);

// time and chance
OAPIFUNC double oapiGetSimTime();
OAPIFUNC double oapiGetSimStep();
OAPIFUNC double oapiGetSysTime();
OAPIFUNC double oapiRand();

// assets
OAPIFUNC MESHHANDLE oapiLoadMeshGlobal(const char* fname);
OAPIFUNC SURFHANDLE oapiRegisterExhaustTexture(const char* name);
OAPIFUNC SURFHANDLE oapiRegisterParticleTexture(const char* name);

// scenario files
OAPIFUNC bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line);
OAPIFUNC void oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string);

// display: a writable line of OAPI_DEBUGSTRING_SIZE bytes shown on screen
const int OAPI_DEBUGSTRING_SIZE = 256;
OAPIFUNC char* oapiDebugString();

// text output on a HUD device context
#if defined(_WIN32)
// The platform's graphics library has a TextOutA of its own, which knows
// nothing of the host's HUD canvas; the name leads to the host's whatever
// order the libraries are linked in.
#define TextOutA HostTextOutA
#endif
OAPIFUNC BOOL TextOutA(HDC hdc, int x, int y, const char* text, int len);

// module library
OAPIFUNC void InitLib(HINSTANCE hModule);
OAPIFUNC int Date2Int(const char* date);

#endif
