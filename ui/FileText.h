#pragma once
#include <QString>
#include <string>
#include <string_view>

// Windows-1252 bytes of the data files as text for the window.
QString FileTextToQString(std::string_view bytes);
