#pragma once
// Which scene graph renderer the app uses.
namespace brimwall {

// On a desktop without a GPU, OpenGL is Mesa's software rasterizer, and the software
// scene graph (with its partial updates) costs a fraction of it for the same frames;
// anything with a GPU, phones included, keeps OpenGL. An explicit QT_QUICK_BACKEND or
// QSG_RHI_BACKEND wins. Call before the first window exists.
void chooseRenderer();

// True when the machine offers no GPU to render with: a Linux desktop without a DRM
// render node, or Mesa told to render in software.
bool onlySoftwareOpenGl();

} // namespace brimwall
