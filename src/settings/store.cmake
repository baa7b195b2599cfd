# The settings store: ClientSettings to and from the two settings files.
list(APPEND SETTINGS_SOURCES settings_store.cpp)
