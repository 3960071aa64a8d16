#pragma once
// The three-level menu tree the designer's tests and screenshots start from.

#include <string>
#include <vector>

namespace designertest {

// A three-level tree in the stored encoding:
//   top-level A: Home (plain), Products -> [Widgets -> [Gears]]
//   top-level B: Contact
// Products' sub menu has a style of its own (red, filled with border, at 70,0, cells 100 x 22).
inline std::vector<std::string> ThreeLevelParameters() {
    return {
        "Version = 2.1",
        "ApStyle = Shop,0,400,200,0,0,,0,0,0,,,,,1,Loading Image...",
        "MStyle-0 = 0,0,0,0,40,15,80,20,5,0,top-level Menu,1",
        "MStyle-1 = 0,0,0,0,40,15,80,20,5,0,Menu,1",
        "MStyle-2 = 255,3,0,0,70,0,100,22,2,1,Menu,1",
        "MStyle-3 = 65280,2,1,0,9,9,60,18,1,0,Menu,1",
        "MStyle-4 = 0,0,0,0,40,15,80,20,5,0,Menu,1",
        "MStyle-5 = 0,0,0,0,200,15,80,20,5,0,top-level Menu,1",
        "MStyle-6 = 0,0,0,0,40,15,80,20,5,0,Menu,1",
        "IStyle-0 = 0",
        "IStyle-1 = 0",
        "IStyle-2 = 0",
        "IStyle-3 = 0",
        "IStyle-4 = 0",
        "IStyle-5 = 0",
        "IStyle-6 = 0",
        "I0-1 = Home,,index.html,,,,,,,1,,,,,",
        "I0-2 = Products,,products.html,,,,,,,1,,,,,",
        "I2-1 = Widgets,,widgets.html,,,,,,,1,,,,,",
        "I3-1 = Gears,,gears.html,,,,,,,1,,,,,",
        "I5-1 = Contact,,contact.html,,,,,,,1,,,,,",
        "Misc = 7,2,0,1,1,0,1,0,-0,-5,0-1,1-2,2-3,3-4,4-6,",
    };
}

} // namespace designertest
