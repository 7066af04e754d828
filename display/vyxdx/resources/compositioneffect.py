#!/usr/bin/env python3
"""Writes the composition effect: a compiled effect with one technique, "CompositionBGR32", of one pass, whose pixel
shader copies the source texel unless it falls inside the key range.

The range holds blue, green and red in this order: "ColorLow" and "ColorHigh" are its ends, and "Dx" is the width of
one source pixel in texture units (and its multiples). The effect is written compiled, as a graphics runtime loads it
without a compiler."""

import struct
import sys

# --- Little-endian words ------------------------------------------------------------------------------------------


def words(*values):
    return struct.pack('<%dI' % len(values), *values)


def padded(data):
    """Pads to a whole number of words."""
    return data + b'\0' * (-len(data) % 4)


def text(value):
    """A text ending in a zero byte, padded to whole words."""
    return padded(value.encode('ascii') + b'\0')


# --- The parameters -----------------------------------------------------------------------------------------------

# Name and number of floats. The shader finds each in the constant register of its index.
PARAMETERS = [('ColorLow', 3), ('ColorHigh', 3), ('Dx', 4)]
TECHNIQUE = 'CompositionBGR32'
PASS = 'P0'

# --- Pixel shader 2.0 ---------------------------------------------------------------------------------------------

PIXEL_SHADER_2_0 = 0xFFFF0200
END_OF_SHADER = 0x0000FFFF
COMMENT = 0xFFFE


class Register:
    TEMPORARY = 0
    CONSTANT = 2
    TEXTURE = 3
    COLOR_OUTPUT = 8
    SAMPLER = 10


def register(kind, number):
    """The register's number and kind, whose bits are split between two fields of the token."""
    return 0x80000000 | (kind & 0x7) << 28 | (kind & 0x18) << 8 | number


# Write masks and swizzles.
X, Y, Z, W = 1, 2, 4, 8
XY, XYZ, XYZW = X | Y, X | Y | Z, 0xF
SAME = 0xE4  # .xyzw
ALL_X, ALL_Y, ALL_Z = 0x00, 0x55, 0xAA


def destination(kind, number, mask=XYZW):
    return register(kind, number) | mask << 16


def source(kind, number, swizzle=SAME, negated=False):
    return register(kind, number) | swizzle << 16 | (1 << 24 if negated else 0)


def temporary(number, mask=XYZW):
    return destination(Register.TEMPORARY, number, mask)


def value(number, swizzle=SAME, negated=False):
    return source(Register.TEMPORARY, number, swizzle, negated)


def constant(number, swizzle=SAME, negated=False):
    return source(Register.CONSTANT, number, swizzle, negated)


class Opcode:
    MOV = 1
    ADD = 2
    MIN = 10
    DCL = 31
    TEXKILL = 65
    TEX = 66
    DEF = 81
    CMP = 88


def instruction(opcode, *operands):
    """The operand count goes into the opcode token."""
    return words(opcode | len(operands) << 24, *operands)


def floats(*numbers):
    return struct.unpack('<%dI' % len(numbers), struct.pack('<%df' % len(numbers), *numbers))


DECLARE_TEXTURE_COORDINATE = 0x80000000
DECLARE_2D_SAMPLER = 0x90000000
# Bound to the constant register after the parameters': -1, 0, the sampling bias, 0.
LITERALS = len(PARAMETERS)
# Samples at pixel centres fall on the texels' edges; half a step of a 16-bit coordinate moves them inside.
SAMPLING_BIAS = 2.0 ** -15

COLOR_LOW, COLOR_HIGH = 0, 1
TEXEL, BGR, ABOVE_LOW, BELOW_HIGH, MARGINS = 0, 4, 1, 2, 3


def shader_code():
    return b''.join([
        instruction(Opcode.DEF, destination(Register.CONSTANT, LITERALS), *floats(-1.0, 0.0, SAMPLING_BIAS, 0.0)),
        instruction(Opcode.DCL, DECLARE_TEXTURE_COORDINATE, destination(Register.TEXTURE, 0, XY)),
        instruction(Opcode.DCL, DECLARE_2D_SAMPLER, destination(Register.SAMPLER, 0)),
        # The texel of the pixel, from just inside its square.
        instruction(Opcode.ADD, temporary(TEXEL, XY), source(Register.TEXTURE, 0), constant(LITERALS, ALL_Z)),
        instruction(Opcode.TEX, temporary(TEXEL), value(TEXEL), source(Register.SAMPLER, 0)),
        # Its colour in the order of the range.
        instruction(Opcode.MOV, temporary(BGR, X), value(TEXEL, ALL_Z)),
        instruction(Opcode.MOV, temporary(BGR, Y), value(TEXEL, ALL_Y)),
        instruction(Opcode.MOV, temporary(BGR, Z), value(TEXEL, ALL_X)),
        # Inside the range every component lies above the low end and below the high one.
        instruction(Opcode.ADD, temporary(ABOVE_LOW, XYZ), value(BGR), constant(COLOR_LOW, negated=True)),
        instruction(Opcode.ADD, temporary(BELOW_HIGH, XYZ), value(BGR, negated=True), constant(COLOR_HIGH)),
        instruction(Opcode.MIN, temporary(MARGINS, XYZ), value(ABOVE_LOW), value(BELOW_HIGH)),
        instruction(Opcode.MIN, temporary(ABOVE_LOW, X), value(MARGINS, ALL_X), value(MARGINS, ALL_Y)),
        instruction(Opcode.MIN, temporary(BELOW_HIGH, X), value(ABOVE_LOW, ALL_X), value(MARGINS, ALL_Z)),
        # A pixel whose smallest margin is not negative is inside, and is dropped: the destination keeps its own.
        instruction(Opcode.CMP, temporary(ABOVE_LOW), value(BELOW_HIGH, ALL_X), constant(LITERALS, ALL_X),
                    constant(LITERALS, ALL_Y)),
        instruction(Opcode.TEXKILL, temporary(ABOVE_LOW)),
        instruction(Opcode.MOV, destination(Register.COLOR_OUTPUT, 0), value(TEXEL)),
    ])


# The constant table, a comment in the shader that tells the runtime which register holds which parameter.
CONSTANT_TABLE_HEADER_SIZE = 28
CONSTANT_INFO_SIZE = 20
REGISTER_SET_FLOAT4 = 2
CLASS_VECTOR, TYPE_FLOAT = 1, 3


def constant_table():
    infos = b''
    tail = b''
    start = CONSTANT_TABLE_HEADER_SIZE + CONSTANT_INFO_SIZE * len(PARAMETERS)
    for index, (name, count) in enumerate(PARAMETERS):
        name_at = start + len(tail)
        tail += text(name)
        type_at = start + len(tail)
        # Class, type, rows, columns, elements, members, member information.
        tail += struct.pack('<6HI', CLASS_VECTOR, TYPE_FLOAT, 1, count, 1, 0, 0)
        # Name, register set, register, register count, reserved, type information, default value.
        infos += struct.pack('<I4HII', name_at, REGISTER_SET_FLOAT4, index, 1, 0, type_at, 0)
    target_at = start + len(tail)
    tail += text('ps_2_0')
    # Size, creator, version, constant count, constant information, flags, target.
    header = words(CONSTANT_TABLE_HEADER_SIZE, target_at, PIXEL_SHADER_2_0, len(PARAMETERS),
                   CONSTANT_TABLE_HEADER_SIZE, 0, target_at)
    body = b'CTAB' + header + infos + tail
    return words(COMMENT | (len(body) // 4) << 16) + body


def pixel_shader():
    return words(PIXEL_SHADER_2_0) + constant_table() + shader_code() + words(END_OF_SHADER)


# --- The effect container -----------------------------------------------------------------------------------------

EFFECT_2_0 = 0xFEFF0901
PARAMETER_CLASS_VECTOR, PARAMETER_TYPE_FLOAT = 1, 3
PARAMETER_TYPE_PIXEL_SHADER = 15
PARAMETER_CLASS_OBJECT = 4
STATE_PIXEL_SHADER = 147
NO_INDEX = 0xFFFFFFFF


class Pool:
    """The part of the effect that the body points into, by offsets from its start."""

    def __init__(self):
        self.data = bytearray(words(0))

    def put(self, data):
        at = len(self.data)
        self.data.extend(data)
        return at

    def text(self, value):
        return self.put(words(len(value) + 1) + text(value))


def effect():
    pool = Pool()
    shader = pixel_shader()
    # Parameters, techniques, and twice the number of objects, of which the shader is number 1.
    shader_object = 1
    body = words(len(PARAMETERS), 1, 2, 2)
    for name, count in PARAMETERS:
        # Type, class, name, semantic, elements, columns, rows; then the value, annotations and flags.
        declaration = pool.put(words(PARAMETER_TYPE_FLOAT, PARAMETER_CLASS_VECTOR, pool.text(name), 0, 0, count, 1))
        body += words(declaration, pool.put(bytes(4 * count)), 0, 0)
    # The technique and its pass: name, annotations, count of what follows.
    body += words(pool.text(TECHNIQUE), 0, 1)
    body += words(pool.text(PASS), 0, 1)
    # The pass's one state: the pixel shader, an object that holds it.
    shader_type = pool.put(words(PARAMETER_TYPE_PIXEL_SHADER, PARAMETER_CLASS_OBJECT, 0, 0, 0))
    body += words(STATE_PIXEL_SHADER, 0, shader_type, pool.put(words(shader_object)))
    # No strings; then one object whose content follows: technique, index, element, state, type, size.
    body += words(0, 1)
    body += words(0, 0, NO_INDEX, 0, 0, len(shader)) + shader
    return words(EFFECT_2_0, len(pool.data)) + bytes(pool.data) + body


if __name__ == '__main__':
    with open(sys.argv[1], 'wb') as output:
        output.write(effect())
