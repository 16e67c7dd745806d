#pragma once

namespace platform::display {

class Bitmap;
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
class Graphics;
class Renderer;
class Shape;
class Sprite;
class Stage;
class TextField;
class Video;
struct RenderCache;
struct RenderContext;

}  // namespace platform::display
