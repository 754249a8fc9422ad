"""Reads pixels straight from an X server: one GetImage request on a local socket.

ImageMagick's `import` needs 0.1 to 0.5 s per screenshot (a process start and a
full conversion); that is longer than one phase of the hero's walk, so polling
with it misses most of what the game shows. This client keeps one connection to
the test's own Xvfb and asks for the pixels directly, in a few milliseconds.
Only what a 24/32-bit TrueColor screen without authorisation needs is handled;
anything else raises XGrabError and the caller falls back to `import`.
"""

import socket
import struct


class XGrabError(Exception):
    pass


GET_IMAGE = 73
Z_PIXMAP = 2
TRUE_COLOR = 4


class XGrab:
    def __init__(self, display_number, timeout=10.0):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        try:
            self.sock.connect(f"/tmp/.X11-unix/X{display_number}")
            self._handshake()
        except (OSError, struct.error) as error:
            self.close()
            raise XGrabError(f"no X connection: {error}") from error

    def close(self):
        self.sock.close()

    def _read(self, count):
        data = bytearray()
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise XGrabError("the X server closed the connection")
            data += chunk
        return bytes(data)

    def _handshake(self):
        # Little-endian client, protocol 11.0, no authorisation.
        self.sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        status, _, _, _, length = struct.unpack("<BBHHH", self._read(8))
        setup = self._read(length * 4)
        if status != 1:
            raise XGrabError(f"the X server refused the connection: {setup[:80]!r}")
        vendor_len, = struct.unpack_from("<H", setup, 16)
        screens, formats, byte_order = struct.unpack_from("<BBB", setup, 20)
        if byte_order != 0:
            raise XGrabError("the server sends big-endian images")
        pos = 32 + (vendor_len + 3) // 4 * 4
        bits_per_pixel = {}
        for _ in range(formats):
            depth, bpp = struct.unpack_from("<BB", setup, pos)
            bits_per_pixel[depth] = bpp
            pos += 8
        self.root, = struct.unpack_from("<I", setup, pos)
        self.width, self.height = struct.unpack_from("<HH", setup, pos + 20)
        root_visual, = struct.unpack_from("<I", setup, pos + 32)
        self.depth, depths = struct.unpack_from("<BB", setup, pos + 38)[0], setup[pos + 39]
        pos += 40
        masks = None
        for _ in range(depths):
            _, visuals = struct.unpack_from("<BxH", setup, pos)
            pos += 8
            for _ in range(visuals):
                visual, cls, _, _, red, green, blue = struct.unpack_from("<IBBHIII", setup, pos)
                if visual == root_visual and cls == TRUE_COLOR:
                    masks = (red, green, blue)
                pos += 24
        if masks != (0xFF0000, 0x00FF00, 0x0000FF) or bits_per_pixel.get(self.depth) != 32:
            raise XGrabError(f"unexpected screen format {masks}, depth {self.depth}")

    def grab(self, x, y, width, height):
        """(width, height, RGB bytes) of a rectangle of the root window."""
        self.sock.sendall(struct.pack("<BBHIhhHHI", GET_IMAGE, Z_PIXMAP, 5, self.root,
                                      x, y, width, height, 0xFFFFFFFF))
        reply = self._read(32)
        while reply[0] > 1:
            # An event every client gets unasked (MappingNotify when xdotool
            # changes the keyboard map): 32 bytes, of no interest here.
            reply = self._read(32)
        if reply[0] == 0:
            raise XGrabError(f"GetImage failed with X error {reply[1]}")
        length, = struct.unpack_from("<I", reply, 4)
        data = self._read(length * 4)[:width * height * 4]
        rgb = bytearray(width * height * 3)
        rgb[0::3] = data[2::4]  # pixels arrive as B, G, R, unused
        rgb[1::3] = data[1::4]
        rgb[2::3] = data[0::4]
        return width, height, bytes(rgb)
