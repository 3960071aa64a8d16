#pragma once
// The HTML5 form of the block: what BuildHtmlBody writes for the applet, in markup that today's
// validators accept and that works without scripts.
//
//   <div class="zephra" style="text-align:center">
//   <nav aria-label="NAME" data-zephra data-width="400" data-height="200" style="...">
//   <script type="application/json" data-zephra>
//   {"Notice":"...",
//   "ApStyle":"...",
//   ...
//   "Misc":"..."}
//   </script>
//   <ul>
//   <li><a href="LINK" title="DESCRIPTION">LABEL</a>
//   <ul>...</ul></li>                       the item's shown sub menu, when it is written
//   <li>LABEL</li>                          an item without a followable link: plain text
//   </ul>
//   </nav>
//   </div>
//
// The JSON object holds exactly the param lines of the applet form, names and values in the same
// order and with the same (field-escaped) texts; zephracore.js builds the same menu from it and
// replaces the whole nav, so the list is what visitors without scripts and crawlers see. One
// list per top-level menu that the applet form writes, holding exactly the items it writes.
//
// Links: only links the menu script would follow (no scheme, or http, https, mailto, ftp, file,
// news) become <a href>; characters that URLs do not allow are percent-encoded. Targets other
// than "_blank", "_parent", "_top" and names without a leading "_" are left out.
// Every line ends with CR LF. Nothing here fails or shows UI.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CAppletParameters;
class CWidgetConfig;

// The name and value of every param line of block (as BuildHtmlBody writes them), in order, with
// the attribute escapes undone.
std::vector<std::pair<std::string, std::string>> ParamsOfAppletBlock(std::string_view block);

// The HTML5 form of the block for applet in form (kMarkupLocal, kMarkupWeb or any other value,
// which address the files as BuildHtmlBody does). name labels the nav; empty gives "Menu".
// Runs BuildHtmlBody first, with the same effects on the model and configuration.
std::string BuildHtml5Body(CAppletParameters& applet, CWidgetConfig& config, int16_t form,
                           std::string_view name);

// A link as it goes into an href: characters outside URLs percent-encoded. Empty when the
// link is empty (after white space at its ends) or names a scheme the menu script does not
// follow.
std::string Html5Href(std::string_view link);
