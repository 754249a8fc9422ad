#pragma once
// The graphics library's lifetime: constructing brings it up with the screen mode
// and the start-up palette, destroying shuts it down. One automatic object in main.
// When no mode can be set (or the library cannot start at all, as on a machine
// without a display) the constructor reports it and ends the process with status 1.
class VideoSystem {
  public:
    VideoSystem();  // (GFX_AUTODETECT_WINDOWED, 640, 480, 8)
    VideoSystem(int mode, int width, int height, int depth);
    ~VideoSystem();
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;

    // Fills startupPalette with the palette of the picture in `fileName` (the
    // picture itself is not kept). 0, or -1 when the picture does not load or its
    // header is refused (see PictureFile): the palette is then left as it was.
    static int loadStartupPalette(const char* fileName);

  private:
    void initialise(int mode, int width, int height, int depth);
};
