#pragma once
// The messages of the binding (binding), which has no Qt, in the user's language. The
// binding keeps its English texts; the editor turns them into the translated ones where it
// shows them.

#include <QString>
#include <string_view>

// The translation of one of the binding's fixed messages (context "CPlaquet" of the editor's
// catalogue); any other text comes back unchanged.
QString BindingText(std::string_view english);
