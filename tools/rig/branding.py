"""Pictures for a club's logo and its sponsors. Each is mostly one colour, by which a test can find it in a frame."""

import io

from PIL import Image, ImageDraw, ImageFont

LOGO_COLOUR = (230, 30, 140)
SPONSOR_COLOUR = (250, 200, 0)


def logo():
    return _badge("RP", (256, 256), LOGO_COLOUR, "white")


def sponsor_image():
    return _badge("SPONSOR", (480, 200), SPONSOR_COLOUR, "black")


def _badge(text, size, colour, ink):
    image = Image.new("RGB", size, colour)
    font = ImageFont.truetype("DejaVuSans-Bold.ttf", size[1] // 3)
    ImageDraw.Draw(image).text((size[0] / 2, size[1] / 2), text, fill=ink, font=font, anchor="mm")
    png = io.BytesIO()
    image.save(png, "PNG")
    return png.getvalue()
