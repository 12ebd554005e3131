// The exported entry of one menu-code library of a family: MENU_CODE_INIT and MENU_CODE_EXIT name
// the family's functions, MENU_CODE_MEMBER the library's menu among them.
#include "host/plugins/menu_code_families.h"
#include "interfaces/library_exports.h"

ENGINE_EXPORT void InitMenuCode(ComponentRegistryInterface* registry, MenuCodeInterface** out) {
    MENU_CODE_INIT(MENU_CODE_MEMBER, registry, out);
}

ENGINE_EXPORT void ExitMenuCode() { MENU_CODE_EXIT(MENU_CODE_MEMBER); }
