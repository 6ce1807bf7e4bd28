# Compiles one-line probes with the include paths and definitions a layer
# builds with: a header of the layer below must be found, one of a layer
# above (or beside) must not. Run by CTest with
#   -DCXX=<compiler> -DFLAGS_DIR=<folder of <layer>.flags files> -DWORK=<scratch folder>
set(cases
  # layer     must not see                     must see
  "platform | app/core/llog.h                  | platform/console/console.h"
  "core     | app/l10n/localize.h              | platform/console/console.h"
  "l10n     | app/model/template_model.h       | app/core/llog.h"
  "model    | app/controls/toast.h             | app/l10n/localize.h"
  "model    | app/store/kesto_manager.h        | app/core/json_writer.h"
  "store    | app/net/api.h                    | app/model/template_model.h"
  "net      | app/store/kesto_manager.h        | app/model/user_model.h"
  "render   | app/controls/toast.h             | app/store/kesto_manager.h"
  "controls | app/pages/home/home.h            | app/render/board_zoom.h"
  "pages    | app/shell/app_scope.h            | app/controls/toast.h")

file(MAKE_DIRECTORY ${WORK})
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(TRANSFORM fields STRIP)
  list(GET fields 0 layer)
  list(GET fields 1 hidden)
  list(GET fields 2 visible)
  foreach(header IN ITEMS ${hidden} ${visible})
    string(MAKE_C_IDENTIFIER "${layer}_${header}" probe)
    file(WRITE ${WORK}/${probe}.cpp "#include \"${header}\"\n")
    execute_process(
      COMMAND ${CXX} @${FLAGS_DIR}/${layer}.flags -E -o ${WORK}/${probe}.i ${WORK}/${probe}.cpp
      RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
    if(header STREQUAL hidden)
      if(rc EQUAL 0)
        message(SEND_ERROR "${layer} can include ${header}, which belongs to a layer above it")
        math(EXPR failures "${failures} + 1")
      elseif(NOT err MATCHES "${header}: No such file")
        message(SEND_ERROR "${layer}: including ${header} failed, but not for want of the file:\n${err}")
        math(EXPR failures "${failures} + 1")
      endif()
    elseif(NOT rc EQUAL 0)
      message(SEND_ERROR "${layer} cannot include ${header} of a layer below it:\n${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH cases count)
if(failures EQUAL 0)
  message(STATUS "include walls: ${count} layers checked both ways")
endif()
