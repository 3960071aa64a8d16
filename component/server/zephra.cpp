/*
 * Implements the late-bound dispatch object that hosts use to read, configure and write a widget
 * file. kMembers gives each member's dispid, name and argument types; GetIDsOfNames resolves names
 * through kNames, and Invoke checks flags and counts against that table before going to a property
 * accessor or to InvokeMember. Two states are kept in step: m_config holds the file's contents and
 * m_applet the model parsed from it. ReadConfigFile fills the config and then the model,
 * WriteConfigFile copies support files and rebuilds the config from the model, and Config lets the
 * designer edit the model with a snapshot to restore.
 */
#include "component/server/zephra.h"

#include "component/model/markup.h"
#include "component/model/parameters.h"
#include "component/model/resources.h"
#include "component/server/module.h"
#include "component/server/zephraids.h"
#include "platform/com/com.h"
#include "platform/file/atomicfile.h"
#include "platform/file/fileexception.h"
#include "platform/text/pathutil.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <new>
#include <span>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The source text placed in every exception that Invoke reports.
constexpr std::string_view kErrorSource = "Brimble Zephra";

// How Invoke reaches a member: a property with its value type, or a method with its argument
// types in call order.
struct CMember {
    DISPID dispid;
    const char* pszName;
    bool bProperty;
    VARTYPE vtValue; // properties only
    std::array<VARTYPE, 2> args;
    UINT nArgs;
};

// One table drives both name lookup and dispatch. Invoke reads from it whether a member is a
// property and its value type; for methods it reads the exact positional argument count, and
// InvokeMember uses the listed types to coerce the arguments.
constexpr CMember kMembers[] = {
    {DISPID_ZEPHRA_PROGID, "ProgID", true, VT_BSTR, {}, 0},
    {DISPID_ZEPHRA_TITLE, "Title", true, VT_BSTR, {}, 0},
    {DISPID_ZEPHRA_DESCRIPTION, "Description", true, VT_BSTR, {}, 0},
    {DISPID_ZEPHRA_BITMAPFILENAME, "BitmapFileName", true, VT_BSTR, {}, 0},
    {DISPID_ZEPHRA_PREVIEWPATH, "PreviewPath", true, VT_BSTR, {}, 0},
    {DISPID_ZEPHRA_LASTUPDATETIME, "LastUpdateTime", true, VT_DATE, {}, 0},
    {DISPID_ZEPHRA_READCONFIGFILE, "ReadConfigFile", false, VT_EMPTY, {VT_BSTR}, 1},
    {DISPID_ZEPHRA_WRITECONFIGFILE, "WriteConfigFile", false, VT_EMPTY, {VT_BSTR}, 1},
    {DISPID_ZEPHRA_CONFIG, "Config", false, VT_EMPTY, {}, 0},
    {DISPID_ZEPHRA_GETPLAQUETTYPEID, "GetPlaquetTypeID", false, VT_EMPTY, {}, 0},
    {DISPID_ZEPHRA_GETPLAQUETNAMEID, "GetPlaquetNameID", false, VT_EMPTY, {}, 0},
    {DISPID_ZEPHRA_GETMENUTEXTID, "GetMenuTextID", false, VT_EMPTY, {}, 0},
    {DISPID_ZEPHRA_GETMESSAGETEXTID, "GetMessageTextID", false, VT_EMPTY, {}, 0},
    {DISPID_ZEPHRA_GETTIPSTEXTID, "GetTipsTextID", false, VT_EMPTY, {}, 0},
    {DISPID_ZEPHRA_GETICONID, "GetIconID", false, VT_EMPTY, {VT_I2}, 1},
    {DISPID_ZEPHRA_RESERVED, "Reserved", false, VT_EMPTY, {}, 0},
    {DISPID_ZEPHRA_GETHTMLSEGMENTNUMBER, "GetHTMLSegmentNumber", false, VT_EMPTY, {}, 0},
    {DISPID_ZEPHRA_GETHTMLPOSITION, "GetHTMLPosition", false, VT_EMPTY, {VT_I2}, 1},
    {DISPID_ZEPHRA_GETHTMLBODY, "GetHTMLBody", false, VT_EMPTY, {VT_I2, VT_I2}, 2},
    {DISPID_ZEPHRA_GETRESOURCEINSTANCE, "GetResourceInstance", false, VT_EMPTY, {}, 0},
    {DISPID_ZEPHRA_GETRESOURCENUMBER, "GetResourceNumber", false, VT_EMPTY, {}, 0},
    {DISPID_ZEPHRA_GETRESOURCENAME, "GetResourceName", false, VT_EMPTY, {VT_I2}, 1},
    {DISPID_ZEPHRA_GETRESOURCELOCALPATH, "GetResourceLocalPath", false, VT_EMPTY, {VT_I2}, 1},
    {DISPID_ZEPHRA_GETRESOURCEWEBPATH, "GetResourceWebPath", false, VT_EMPTY, {VT_I2}, 1},
    {DISPID_ZEPHRA_GETRESOURCELOCALPATHBYNAME,
     "GetResourceLocalPathByName",
     false,
     VT_EMPTY,
     {VT_BSTR},
     1},
    {DISPID_ZEPHRA_GETRESOURCEWEBPATHBYNAME,
     "GetResourceWebPathByName",
     false,
     VT_EMPTY,
     {VT_BSTR},
     1},
    {DISPID_ZEPHRA_SETRESOURCELOCALPATH, "SetResourceLocalPath", false, VT_EMPTY, {VT_BSTR}, 1},
    {DISPID_ZEPHRA_GETMENUREADERROR, "GetMenuReadError", false, VT_EMPTY, {}, 0},
};

// Built at compile time from kMembers, so each name stays paired with the same dispid that Invoke
// finds.
constexpr auto kNames = [] {
    std::array<CDispatchName, std::size(kMembers)> names{};
    for (size_t i = 0; i < std::size(kMembers); ++i)
        names[i] = {kMembers[i].pszName, kMembers[i].dispid};
    return names;
}();

// A linear search returning the first entry with that dispid; nullptr, which Invoke turns into
// DISP_E_MEMBERNOTFOUND, when none matches.
const CMember* FindMember(DISPID dispid) {
    for (const CMember& member : kMembers) {
        if (member.dispid == dispid)
            return &member;
    }
    return nullptr;
}

// The result slot of Invoke: written without being cleared first; nothing when the caller
// does not want a result.
void SetResult(VARIANT* pVarResult, CComVariant value) {
    if (pVarResult != nullptr)
        value.Detach(pVarResult);
}

CComVariant BoolResult(bool value) {
    return CComVariant(value);
}

// "%.9f" of the C locale, whatever locale the host set: to_chars never looks at one.
std::string FormatDate(DATE value) {
    // 400 characters hold any finite double in fixed form with nine decimals; the largest needs
    // 309 integer digits plus the point and nine decimals. Example: 36526.5 gives
    // "36526.500000000".
    std::array<char, 400> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, 9);
    // A failed conversion yields the zero date text rather than a partial buffer.
    if (ec != std::errc())
        return "0.000000000";
    return std::string(buffer.data(), end);
}

// The C library's text-to-double conversion in the C locale: a host running under a locale
// with a decimal comma still reads "36526.500000000" as 36526.5. Text that is not a number
// reads as 0.
DATE ParseDate(const std::string& text) {
    // A fresh C locale is made per call and freed before return; the host's locale is never
    // changed.
    const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // If that locale cannot be made, from_chars reads the text instead. It skips no whitespace
    // itself, so spaces and tabs are stepped over here, and on text that is not a number it leaves
    // value at 0.
    if (cLocale == static_cast<locale_t>(nullptr)) {
        double value = 0.0;
        const char* first = text.c_str();
        while (*first == ' ' || *first == '\t')
            ++first;
        std::from_chars(first, text.c_str() + text.size(), value);
        return value;
    }
    // strtod_l skips leading whitespace itself and returns 0 when nothing converts; the end
    // position is not needed.
    const double value = ::strtod_l(text.c_str(), nullptr, cLocale);
    ::freelocale(cLocale);
    return value;
}

// The folder that holds the file a host path names, as the system finds it, ending with '/'.
// Host paths are split into folders only at '/' (a '\\' belongs to a name); a link at the path
// is followed to its file, so a widget opened or saved through a link keeps its support files
// beside the real file. The folder is made absolute (resolved fully when it exists), so the
// model's paths stay full paths when the host later changes directory.
std::string FolderOfHostFile(const std::string& path) {
    std::string target;
    // If the link cannot be followed, the path is used as given.
    if (!FollowLinks(path, target))
        target = path;
    const size_t slash = target.rfind('/');
    // Example: "site/menu.cfg" gives "site", "menu.cfg" gives ".", and "/menu.cfg" gives the empty
    // text, which becomes the root just below.
    std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    if (folder.empty())
        folder = "/";
    // realpath allocates its result, which free releases. It fails for a folder that does not
    // exist; a relative folder is then joined to the current directory instead.
    if (char* resolved = ::realpath(folder.c_str(), nullptr)) {
        folder = resolved;
        std::free(resolved);
    } else if (folder.front() != '/') {
        std::array<char, 4096> cwd{};
        if (::getcwd(cwd.data(), cwd.size()) != nullptr)
            folder = std::string(cwd.data()) + "/" + folder;
    }
    // Example: "/srv/site" becomes "/srv/site/", while the root stays "/".
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

// The name part of a host path: the text after its last '/'.
std::string NameOfHostFile(const std::string& path) {
    // Example: "a/b.cfg" gives "b.cfg"; a path without '/' is returned whole; one ending in '/'
    // gives "".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether a menu at depth kMaxMenuDepth or deeper holds items: a tree the readers refuse as a
// whole.
bool TooDeepToStore(const CAppletParameters& applet) {
    for (const auto& menu : applet.m_menus) {
        // Empty menu slots are skipped; a single tree that is too tall is enough for true.
        if (menu != nullptr && MenuTreeHeight(*menu) > kMaxMenuDepth)
            return true;
    }
    return false;
}

std::string ArgText(const VARIANT& arg) {
    // vt is not checked: callers pass only values fetched with VT_BSTR as the wanted type.
    return Utf8FromBstr(arg.bstrVal);
}

} // namespace

// ---- Lifetime

CZephra::CZephra() {
    // Every object takes one lock on the module's count here, and its destructor gives it back.
    ZephraApp().LockCount().Lock();
    const std::string& folder = ZephraApp().ComponentFolder();
    // An empty component folder leaves the class folder as the model has it; otherwise the folder
    // gets a trailing '/'.
    if (!folder.empty())
        m_applet.m_strClassFolder = folder + "/";
}

CZephra::~CZephra() {
    ZephraApp().LockCount().Unlock();
}

HRESULT CZephra::CreateInstance(REFIID riid, void** ppv) {
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    CZephra* object = nullptr;
    try {
        // Only allocation failure is caught, and it becomes E_OUTOFMEMORY.
        object = new CZephra;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The query adds the caller's reference on success. Release then gives up this function's own
    // hold, leaving only what the query handed out, if anything.
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

HRESULT CZephra::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == nullptr)
        return E_POINTER;
    // All three interfaces are answered with the same IDispatch pointer of this object.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_IZephra) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CZephra::AddRef() {
    return ++m_nRefs;
}

ULONG CZephra::Release() {
    // The count is copied first because after delete this the member can no longer be read.
    const ULONG n = --m_nRefs;
    if (n == 0)
        delete this;
    return n;
}

// ---- IDispatch

HRESULT CZephra::GetTypeInfoCount(UINT* pctinfo) {
    // No type information is offered, so callers must resolve names through GetIDsOfNames.
    if (pctinfo == nullptr)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT CZephra::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo != nullptr)
        *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT CZephra::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                               DISPID* rgDispId) {
    // IDispatch requires IID_NULL here; any other value is refused before the names are looked at.
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    try {
        // An allocation failure during the lookup is returned as E_OUTOFMEMORY instead of being
        // thrown to the caller.
        return DispGetIDsOfNamesFromTable(kNames, rgszNames, cNames, rgDispId);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CZephra::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                        DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                        UINT* puArgErr) {
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    // A caller may pass no DISPPARAMS. An empty local set is used instead, so the checks below
    // need no null test.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    DISPPARAMS* pdp = pDispParams != nullptr ? pDispParams : &none;
    // Counts that contradict their arrays are refused before any argument is read: more named
    // arguments than arguments in total, or a nonzero count with a null array.
    if (pdp->cNamedArgs > pdp->cArgs || (pdp->cArgs > 0 && pdp->rgvarg == nullptr) ||
        (pdp->cNamedArgs > 0 && pdp->rgdispidNamedArgs == nullptr))
        return E_INVALIDARG;
    const CMember* member = FindMember(dispIdMember);
    if (member == nullptr)
        return DISP_E_MEMBERNOTFOUND;

    try {
        if (member->bProperty) {
            // Properties hold values, not references, so put-by-reference is refused.
            if (wFlags & DISPATCH_PROPERTYPUTREF)
                return DISP_E_MEMBERNOTFOUND;
            // A put request takes precedence over any get flag set along with it.
            if (wFlags & DISPATCH_PROPERTYPUT) {
                CComVariant value;
                HRESULT hr = DispGetPropertyPutValue(pdp, member->vtValue, &value, puArgErr);
                if (FAILED(hr))
                    return hr;
                // Exactly one value is allowed. Example: a put with two arguments returns
                // DISP_E_BADPARAMCOUNT.
                if (pdp->cArgs != 1)
                    return DISP_E_BADPARAMCOUNT;
                // LastUpdateTime is the only date property. Every other property is text kept in
                // the config's descriptions under the member's own name, so Title is kept under
                // "Title".
                if (member->vtValue == VT_DATE)
                    SetLastUpdateTime(value.date);
                else
                    SetTextProperty(member->pszName, ArgText(value));
                return S_OK;
            }
            // A property called only as a method has no get flag and is reported as not found.
            if ((wFlags & DISPATCH_PROPERTYGET) == 0)
                return DISP_E_MEMBERNOTFOUND;
            if (pdp->cNamedArgs != 0)
                return DISP_E_NONAMEDARGS;
            if (pdp->cArgs != 0)
                return DISP_E_BADPARAMCOUNT;
            if (member->vtValue == VT_DATE)
                SetResult(pVarResult, CComVariant::FromDate(GetLastUpdateTime()));
            else
                SetResult(pVarResult, CComVariant(GetTextProperty(member->pszName)));
            return S_OK;
        }

        // A method accepts DISPATCH_METHOD alone or combined with get, and refuses any kind of
        // put.
        if ((wFlags & DISPATCH_METHOD) == 0 ||
            (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0)
            return DISP_E_MEMBERNOTFOUND;
        if (pdp->cNamedArgs != 0)
            return DISP_E_NONAMEDARGS;
        // The count must equal the table's exactly, since no argument is optional. Example:
        // GetHTMLBody with one argument returns DISP_E_BADPARAMCOUNT.
        if (pdp->cArgs != member->nArgs)
            return DISP_E_BADPARAMCOUNT;
        return InvokeMember(member->dispid, pdp, pVarResult, puArgErr);
    } catch (const CFileException& e) {
        std::string what = "Cannot access ";
        if (member->dispid == DISPID_ZEPHRA_READCONFIGFILE)
            what = "Cannot read ";
        else if (member->dispid == DISPID_ZEPHRA_WRITECONFIGFILE)
            what = "Cannot write ";
        FillExcepInfo(pExcepInfo, E_FAIL, kErrorSource, what + e.Path() + ": " + e.Cause());
        return DISP_E_EXCEPTION;
    } catch (const std::bad_alloc&) {
        FillExcepInfo(pExcepInfo, E_OUTOFMEMORY, kErrorSource,
                      std::string(member->pszName) + ": out of memory");
        return DISP_E_EXCEPTION;
    } catch (const std::exception& e) {
        FillExcepInfo(pExcepInfo, E_FAIL, kErrorSource,
                      std::string(member->pszName) + ": " + e.what());
        return DISP_E_EXCEPTION;
    } catch (...) {
        FillExcepInfo(pExcepInfo, E_UNEXPECTED, kErrorSource,
                      std::string(member->pszName) + ": unexpected error");
        return DISP_E_EXCEPTION;
    }
}

HRESULT CZephra::InvokeMember(DISPID dispid, DISPPARAMS* pdp, VARIANT* pVarResult, UINT* puArgErr) {
    // Dereferenced without a check because Invoke calls this only after FindMember has found the
    // dispid.
    const CMember& member = *FindMember(dispid);
    // Two slots cover the largest argument count any entry declares.
    std::array<CComVariant, 2> args;
    for (UINT i = 0; i < member.nArgs; ++i) {
        // DispGetParam takes position i and coerces it to the table's type; on failure it reports
        // the position through puArgErr and the call ends.
        const HRESULT hr = DispGetParam(pdp, i, member.args[i], &args[i], puArgErr);
        if (FAILED(hr))
            return hr;
    }

    switch (dispid) {
    case DISPID_ZEPHRA_READCONFIGFILE:
        SetResult(pVarResult, BoolResult(ReadConfigFile(ArgText(args[0]))));
        break;
    case DISPID_ZEPHRA_WRITECONFIGFILE:
        SetResult(pVarResult, BoolResult(WriteConfigFile(ArgText(args[0]))));
        break;
    case DISPID_ZEPHRA_CONFIG:
        SetResult(pVarResult, BoolResult(Config()));
        break;
    case DISPID_ZEPHRA_GETPLAQUETTYPEID:
        SetResult(pVarResult, CComVariant(LONG{IDS_ZEPHRA_TYPE}));
        break;
    case DISPID_ZEPHRA_GETPLAQUETNAMEID:
        SetResult(pVarResult, CComVariant(LONG{IDS_ZEPHRA_NAME}));
        break;
    case DISPID_ZEPHRA_GETMENUTEXTID:
        SetResult(pVarResult, CComVariant(LONG{IDS_ZEPHRA_MENUTEXT}));
        break;
    case DISPID_ZEPHRA_GETMESSAGETEXTID:
        SetResult(pVarResult, CComVariant(LONG{IDS_ZEPHRA_MESSAGETEXT}));
        break;
    case DISPID_ZEPHRA_GETTIPSTEXTID:
        SetResult(pVarResult, CComVariant(LONG{IDS_ZEPHRA_TIPSTEXT}));
        break;
    case DISPID_ZEPHRA_GETICONID:
        // The VT_I2 argument is fetched and coerced, but the same icon id comes back for any
        // value.
        SetResult(pVarResult, CComVariant(LONG{IDI_ZEPHRA_ICON}));
        break;
    case DISPID_ZEPHRA_RESERVED:
        SetResult(pVarResult, CComVariant(SHORT{0}));
        break;
    case DISPID_ZEPHRA_GETHTMLSEGMENTNUMBER:
        SetResult(pVarResult, CComVariant(SHORT{1}));
        break;
    case DISPID_ZEPHRA_GETHTMLPOSITION:
        SetResult(pVarResult, CComVariant(kSegmentPosition));
        break;
    case DISPID_ZEPHRA_GETHTMLBODY:
        // One segment: its index does not matter.
        SetResult(pVarResult, CComVariant(GetHTMLBody(args[1].iVal)));
        break;
    case DISPID_ZEPHRA_GETRESOURCEINSTANCE:
        SetResult(pVarResult, CComVariant(LONG{ZephraApp().Instance()}));
        break;
    case DISPID_ZEPHRA_GETRESOURCENUMBER:
        SetResult(pVarResult, CComVariant(SHORT{GetResourceNumber()}));
        break;
    case DISPID_ZEPHRA_GETRESOURCENAME:
        // An index outside the list gives empty text, as ResourceAt returns nullptr for it.
        SetResult(pVarResult, CComVariant(GetResourceName(args[0].iVal)));
        break;
    case DISPID_ZEPHRA_GETRESOURCELOCALPATH:
        SetResult(pVarResult, CComVariant(GetResourceLocalPath(args[0].iVal)));
        break;
    case DISPID_ZEPHRA_GETRESOURCEWEBPATH:
        SetResult(pVarResult, CComVariant(GetResourceWebPath(args[0].iVal)));
        break;
    case DISPID_ZEPHRA_GETRESOURCELOCALPATHBYNAME:
        SetResult(pVarResult, CComVariant(GetResourceLocalPathByName(ArgText(args[0]))));
        break;
    case DISPID_ZEPHRA_GETRESOURCEWEBPATHBYNAME:
        SetResult(pVarResult, CComVariant(GetResourceWebPathByName(ArgText(args[0]))));
        break;
    case DISPID_ZEPHRA_SETRESOURCELOCALPATH:
        SetResult(pVarResult, BoolResult(SetResourceLocalPath(ArgText(args[0]))));
        break;
    case DISPID_ZEPHRA_GETMENUREADERROR:
        // Set by ReadConfigFile when the menus could not be parsed; the read itself still returned
        // true.
        SetResult(pVarResult, BoolResult(m_bMenuReadError));
        break;
    default:
        // Reached only for a dispid that kMembers lists but this switch has no case for.
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

// ---- Properties

std::string CZephra::GetTextProperty(const std::string& name) {
    // Text properties are the config's descriptions, which WriteConfigFile keeps while it clears
    // parameters, resources and segments.
    return m_config.GetDescription(name);
}

void CZephra::SetTextProperty(const std::string& name, const std::string& value) {
    m_config.SetDescription(name, value);
}

DATE CZephra::GetLastUpdateTime() {
    // Kept as text. Example: 36526.5 is stored as "36526.500000000" and reads back as 36526.5
    // whatever the host's locale.
    return ParseDate(m_config.GetDescription("LastUpdateTime"));
}

void CZephra::SetLastUpdateTime(DATE value) {
    m_config.SetDescription("LastUpdateTime", FormatDate(value));
}

// ---- Configuration files

bool CZephra::ReadConfigFile(const std::string& path) {
    // The system would take a path holding a NUL as the text before it: another file, and a
    // folder for the model's files that no path names.
    if (path.find('\0') != std::string::npos || !m_config.Load(path))
        return false;
    // Hosts list files of every kind through any component and compare the ProgID themselves:
    // a file of another component fills only the configuration.
    const CWidgetConfig::TextMap& descriptions = m_config.GetDescriptions();
    // A config without a ProgID is treated like another component's file, and the model is left as
    // it was.
    const auto progId = descriptions.find("ProgID");
    if (progId == descriptions.end() || progId->second != kZephraProgID)
        return true;

    // Reset drops the records the selection pointed at, so both selection pointers are cleared
    // with it.
    m_applet.Reset();
    m_pCurrentMenu = nullptr;
    m_pCurrentItem = nullptr;
    const std::string folder = FolderOfHostFile(path);
    // A false result from ReadParameters does not fail the call; it only raises the flag that
    // GetMenuReadError reports.
    m_bMenuReadError = !ReadParameters(m_applet, m_config, folder);
    ConfineStoredFiles(m_applet, folder);
    // The list is the file's own, not one built from the model.
    m_bResourceListValid = true;
    return true;
}

bool CZephra::WriteConfigFile(const std::string& path) {
    // Refused without an exception: a path holding NUL, an empty path, and a path ending in '/',
    // which names a folder.
    if (path.find('\0') != std::string::npos || path.empty() || path.back() == '/')
        return false;
    // Writers refuse what readers refuse: the next open would drop such a tree as a whole.
    if (TooDeepToStore(m_applet))
        throw CFileException(path, "the menus nest deeper than the " +
                                       std::to_string(kMaxMenuDepth) +
                                       " levels a widget file can hold");
    // The target is checked (and its temporary file made) before any support file is copied:
    // a folder, a file that cannot be written or a name too long fail here with nothing done.
    CAtomicFile file;
    if (!file.Open(path))
        return false;
    const std::string& target = file.TargetPath();
    try {
        // Support files go beside the real target, with links followed. Clashing names are settled
        // by the module's resolver, which the UI may replace with the copy dialog.
        CopyResourceFiles(m_applet, FolderOfHostFile(target), ZephraApp().ConflictResolver(),
                          NameOfHostFile(target));
    } catch (const CFileException& e) {
        // Rethrown so the message names the widget file, with the support file named inside the
        // cause.
        throw CFileException(path, "support file " + e.Path() + ": " + e.Cause());
    }

    // Only the parts rebuilt below are cleared. Descriptions such as Title stay, and ProgID is set
    // to this component's own.
    m_config.ClearParameters();
    m_config.ClearResources();
    m_config.ClearSegments();
    m_config.SetDescription("ProgID", std::string(kZephraProgID));
    WriteParameters(m_applet, m_config);
    // BuildHtmlBody rebuilds the resource list from the model first.
    const std::string body = BuildHtmlBody(m_applet, m_config, kMarkupLocal);
    m_config.AddSegment(std::string(kSegmentPosition), body);
    m_bResourceListValid = true;
    // A failed write returns before Commit is reached.
    if (!m_config.WriteTo(file))
        return false;
    file.Commit();
    return true;
}

bool CZephra::Config() {
    // The factory may be null, in which case there is no designer and the call returns false.
    const PFNCREATEDESIGNER create = ZephraApp().DesignerFactory();
    // A second designer over the same live model would pull records from under the first.
    if (create == nullptr || m_pDesigner != nullptr)
        return false;
    // The snapshot is taken before the designer exists, so both a cancel and an exception bring
    // back the model as it stood at the call.
    auto snapshot = std::make_unique<CAppletParameters>();
    snapshot->CopyFrom(m_applet);
    std::unique_ptr<IZephraDesigner> designer = create(*this);
    if (designer == nullptr)
        return false;

    // m_pDesigner marks an open designer for the guard above, and every way out of the designer
    // clears it.
    m_pDesigner = designer.get();
    bool accepted = false;
    try {
        accepted = designer->DoModal();
    } catch (...) {
        m_pDesigner = nullptr;
        designer.reset();
        RestoreModel(*snapshot);
        throw;
    }
    // The designer goes before the model is put back: nothing of it may outlive the records
    // it was showing.
    m_pDesigner = nullptr;
    designer.reset();
    // Accepted edits stay in m_applet; a cancel copies the snapshot back.
    if (!accepted)
        RestoreModel(*snapshot);
    return accepted;
}

void CZephra::RestoreModel(const CAppletParameters& snapshot) {
    m_applet.CopyFrom(snapshot);
    // The selection pointed at records the copy has just replaced.
    m_pCurrentMenu = nullptr;
    m_pCurrentItem = nullptr;
}

std::string CZephra::GetHTMLBody(int16_t form) {
    // form selects the kind of markup; WriteConfigFile itself asks for kMarkupLocal.
    return BuildHtmlBody(m_applet, m_config, form);
}

// ---- Resource list

void CZephra::EnsureResourceList() {
    // The list is rebuilt from the model only while the flag is false; reading or writing a file
    // sets it.
    if (m_bResourceListValid)
        return;
    BuildResourceList(m_applet, m_config);
    m_bResourceListValid = true;
}

const CResourceEntry* CZephra::ResourceAt(int16_t index) {
    EnsureResourceList();
    const std::vector<CResourceEntry>& entries = m_config.GetResources();
    // Negative and too-large indices give nullptr, which the getters turn into empty text.
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return nullptr;
    return &entries[static_cast<size_t>(index)];
}

const CResourceEntry* CZephra::ResourceNamed(const std::string& name) {
    EnsureResourceList();
    // FindResource gives a negative index for a name the list lacks.
    const int32_t index = m_config.FindResource(name);
    return index < 0 ? nullptr : &m_config.GetResources()[static_cast<size_t>(index)];
}

int16_t CZephra::GetResourceNumber() {
    EnsureResourceList();
    // Entries past the largest short cannot be reached by index anyway.
    const size_t count = m_config.GetResources().size();
    // Example: 40000 entries are reported as 32767.
    return static_cast<int16_t>(
        std::min<size_t>(count, static_cast<size_t>(std::numeric_limits<int16_t>::max())));
}

std::string CZephra::GetResourceName(int16_t index) {
    const CResourceEntry* entry = ResourceAt(index);
    return entry == nullptr ? std::string() : entry->m_strFileName;
}

std::string CZephra::GetResourceLocalPath(int16_t index) {
    const CResourceEntry* entry = ResourceAt(index);
    return entry == nullptr ? std::string() : entry->m_strLocalFolder;
}

std::string CZephra::GetResourceWebPath(int16_t index) {
    const CResourceEntry* entry = ResourceAt(index);
    return entry == nullptr ? std::string() : entry->m_strWebPath;
}

std::string CZephra::GetResourceLocalPathByName(const std::string& name) {
    const CResourceEntry* entry = ResourceNamed(name);
    return entry == nullptr ? std::string() : entry->m_strLocalFolder;
}

std::string CZephra::GetResourceWebPathByName(const std::string& name) {
    const CResourceEntry* entry = ResourceNamed(name);
    return entry == nullptr ? std::string() : entry->m_strWebPath;
}

bool CZephra::SetResourceLocalPath(const std::string& folder) {
    EnsureResourceList();
    // The list is built first, so every entry of the current model gets the same folder; an empty
    // list changes nothing, and the call still returns true.
    for (CResourceEntry& entry : m_config.GetResources())
        entry.m_strLocalFolder = folder;
    return true;
}
