import os
from typing import Any, Literal, Optional, TypedDict, Union, overload

Source = Union[str, bytes, bytearray, memoryview, os.PathLike[str], os.PathLike[bytes]]

class Finding(TypedDict):
    offset: int
    severity: Literal["error", "warning", "note"]
    code: str
    message: str

class NotRiffError(ValueError):
    filename: Optional[str]
    def __init__(self, filename: Optional[str]) -> None: ...

class ReportWarning(UserWarning): ...

def walk(source: Source) -> dict[str, Any]: ...
def check(source: Source) -> list[Finding]: ...
@overload
def report(source: Source, raw: Literal[False] = ...) -> str: ...
@overload
def report(source: Source, raw: Literal[True]) -> bytes: ...
@overload
def report(source: Source, raw: bool = ...) -> str | bytes: ...
