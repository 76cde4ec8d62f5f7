"""The compiled part of brenvik for pip (pyproject.toml): brenvik._brenvik from
src/python/module.cpp and the sources of the core, the chart's geometry and
the formats, as CMake's brenvik_core, brenvik_chart and brenvik_formats list
them, with the flags that the core
needs and libxml2 (the GPX reader's)."""
import os
import re

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


def cmake_text(path):
    with open(os.path.join(HERE, path), encoding="utf-8") as f:
        return f.read()


VERSION = re.search(r"project\(Brenvik VERSION ([0-9.]+)", cmake_text("CMakeLists.txt")).group(1)
# The core's sources: those of add_library(brenvik_core ...) in src/CMakeLists.txt.
CORE = re.search(r"add_library\(brenvik_core STATIC(.*?)\)", cmake_text("src/CMakeLists.txt"), re.S).group(1).split()
FORMATS = re.search(r"add_library\(brenvik_formats STATIC(.*?)\)", cmake_text("src/CMakeLists.txt"),
                    re.S).group(1).split()
# The chart's geometry, which the formats link: a passage's legs in GeoJSON are densified as its lines are.
CHART = re.search(r"add_library\(brenvik_chart STATIC(.*?)\)", cmake_text("src/CMakeLists.txt"), re.S).group(1).split()
# libxml2's headers are in a folder of their own (pkg-config libxml-2.0 says so).
LIBXML2_INCLUDE = "/usr/include/libxml2"


class BuildExt(build_ext):
    """Writes the version header that CMake configures, and compiles on several cores."""

    def finalize_options(self):
        super().finalize_options()
        if self.parallel is None:
            self.parallel = min(8, os.cpu_count() or 1)

    def build_extensions(self):
        generated = os.path.join(self.build_temp, "generated")
        os.makedirs(generated, exist_ok=True)
        template = cmake_text("src/version.hpp.in")
        with open(os.path.join(generated, "version.hpp"), "w", encoding="utf-8") as f:
            f.write(template.replace("@PROJECT_VERSION@", VERSION))
        for extension in self.extensions:
            extension.include_dirs.insert(0, generated)
        super().build_extensions()


setup(
    version=VERSION,
    ext_modules=[
        Extension(
            "brenvik._brenvik",
            sources=["src/python/module.cpp"] + ["src/" + source for source in CORE + CHART + FORMATS],
            include_dirs=["src", LIBXML2_INCLUDE],
            libraries=["GeographicLib", "xml2"],
            language="c++",
            # The floating-point flags are part of the results (see src/CMakeLists.txt).
            extra_compile_args=["-std=c++20", "-O2", "-DNDEBUG", "-ftrapping-math", "-fno-fast-math",
                                "-fvisibility=hidden"],
        )
    ],
    cmdclass={"build_ext": BuildExt},
)
