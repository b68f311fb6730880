# The experiment window's title, a build setting; the browser build (web/) titles its page with
# the same. Its default is the title the window's description marks for translation
# (kDefaultCaption), so that the window shows it in the participant's language; a title set
# otherwise is shown as it is set, in every language.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/form1_description.h)
file(READ ${CMAKE_CURRENT_LIST_DIR}/form1_description.h tintmeter_description)
if(NOT tintmeter_description MATCHES
        "kDefaultCaption = QT_TRANSLATE_NOOP\\([ \n]*\"TForm1\", \"([^\"]+)\"\\)")
    message(FATAL_ERROR "app/form1_description.h: no kDefaultCaption marked for translation")
endif()
set(TINTMETER_CAPTION "${CMAKE_MATCH_1}" CACHE STRING "Title of the experiment window")
unset(tintmeter_description)
