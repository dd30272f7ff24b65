{ tpf0dump - checker and text dumper for the layout stream
  (Object Pascal "TPF0" component streaming), independent of
  the program under test.

  A layout file (label .L, envelope .E, clipboard Clipbrd.tmp) is one list:
      0x01, object records each starting with "TPF0", 0x00.
  A report file (.R) is three such lists followed by a fourth list of plain
  values (the report settings).

  1. A strict byte-level walker validates the whole file against the grammar
     of the format (value types 0x00..0x0E, list framing, lengths, signatures)
     and, unless --lenient is given, also the canonical encodings the format
     prescribes (smallest integer type, String below 256 bytes / LString from
     256 on, no prefix byte, no child objects, Set member order, Picture.Data
     layout, report-settings value kinds of the settings list).
  2. Every object record is then converted by the Classes unit's
     ObjectBinaryToText and printed.  No class has to be registered.

  Exit status: 0 all files well-formed, 1 a file is malformed, 2 usage or
  I/O error.

  Build:  fpc -Mobjfpc -Sh -FEbuild -FUbuild tpf0dump.pas
  Usage:  build/tpf0dump [--lenient] [--layout|--report] [--surface S] [-q] FILE... }
program tpf0dump;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes;

type
  EMalformed = class(Exception)
  public
    Offset: Int64;
    constructor CreateAt(AOffset: Int64; const Msg: string);
  end;

  TFileKind = (fkAuto, fkLayout, fkReport);

  TSpan = record
    ListNo, Index: Integer;
    Start, Stop: Int64;
    ClsName, ObjName, Notes: string;
  end;

  TVal = record
    Kind: Char;        { 'I' integer, 'B' Boolean, 'S' string, '?' other }
    Text: string;
  end;

const
  ReportVarsSchema = 'IIIIIIIII' + 'BBBB' + 'SIBBI' + 'SIBB' +
    'BBBBIII' + 'BBBBIII' + 'BBBBIII' + 'BBBBIII';
  ReportVarsNames: array[1..50] of string = (
    'PageWidth', 'PageHeight', 'LeftMargin', 'TopMargin', 'RightMargin',
    'BottomMargin', 'HeaderHeight', 'DetailHeight', 'FooterHeight',
    'UseHeader', 'UseDetail', 'UseMemo', 'UseFooter',
    'MemoFontName', 'MemoFontSize', 'MemoFontBold', 'MemoFontItalic', 'MemoAlignment',
    'DefaultFontName', 'DefaultFontSize', 'DefaultFontBold', 'DefaultFontItalic',
    'HeaderStyle.Left', 'HeaderStyle.Top', 'HeaderStyle.Right', 'HeaderStyle.Bottom',
    'HeaderStyle.LineWidth', 'HeaderStyle.ShadePercent', 'HeaderStyle.ShadeColor',
    'DetailStyle.Left', 'DetailStyle.Top', 'DetailStyle.Right', 'DetailStyle.Bottom',
    'DetailStyle.LineWidth', 'DetailStyle.ShadePercent', 'DetailStyle.ShadeColor',
    'MemoStyle.Left', 'MemoStyle.Top', 'MemoStyle.Right', 'MemoStyle.Bottom',
    'MemoStyle.LineWidth', 'MemoStyle.ShadePercent', 'MemoStyle.ShadeColor',
    'FooterStyle.Left', 'FooterStyle.Top', 'FooterStyle.Right', 'FooterStyle.Bottom',
    'FooterStyle.LineWidth', 'FooterStyle.ShadePercent', 'FooterStyle.ShadeColor');
  BandNames: array[1..3] of string = ('header band', 'detail band', 'footer band');
  { the layout object classes, and the ones each design surface
    registers for reading }
  AllClasses = ',TKPLabel,TKPDLabel,TKCounterLabel,TKSymbolLabel,TKDateTimeLabel,' +
    'TKPageNumberLabel,TKLineShape,TKImage,TKLabelShapes,Trpshapes,TKMultiLineLabel,' +
    'TKDMultiLineLabel,TKDMultiLineAddressLabel,TKPostNetBarCode,TKFIMBarCode,';
  LabelClasses = ',TKLineShape,TKPostNetBarCode,TKImage,TKLabelShapes,TKPLabel,TKPDLabel,' +
    'TKCounterLabel,TKSymbolLabel,TKMultiLineLabel,TKDMultiLineLabel,TKDMultiLineAddressLabel,';
  EnvelopeClasses = ',TKLineShape,TKPostNetBarCode,TKFIMBarCode,TKImage,TKLabelShapes,' +
    'TKPLabel,TKPDLabel,TKMultiLineLabel,TKDMultiLineAddressLabel,';
  ReportClasses = ',TKLineShape,TKImage,TKPLabel,TKPDLabel,TKDMultiLineLabel,TKDateTimeLabel,' +
    'TKPageNumberLabel,Trpshapes,TKSymbolLabel,';
  FontStyleNames: array[0..3] of string = ('fsBold', 'fsItalic', 'fsUnderline', 'fsStrikeOut');

var
  Buf: TBytes;
  Size, P: Int64;
  StrictMode: Boolean = True;
  Quiet: Boolean = False;
  CurFile: string;
  Spans: array of TSpan;
  CurSpan: Integer;           { index into Spans of the object being walked, -1 none }
  Vals: array of TVal;
  WarningCount: Integer;
  ReportHint: string;         { added to error messages after auto-detection }
  SurfaceName: string = '';   { --surface label|envelope|report }
  CurWhere: string = '';      { what is being read, for end-of-file messages }
  SurfaceClasses: string = '';

constructor EMalformed.CreateAt(AOffset: Int64; const Msg: string);
begin
  inherited Create(Msg);
  Offset := AOffset;
end;

procedure Fail(At: Int64; const Msg: string);
begin
  raise EMalformed.CreateAt(At, Msg + ReportHint);
end;

{ a deviation from the canonical form the format prescribes }
procedure Canon(At: Int64; const Msg: string);
begin
  if StrictMode then
    Fail(At, Msg + ' [strict check; --lenient accepts it]')
  else
  begin
    Inc(WarningCount);
    Flush(Output);
    WriteLn(StdErr, 'tpf0dump: ', CurFile, ': warning at offset 0x', IntToHex(At, 4),
      ' (', At, '): ', Msg);
  end;
end;

procedure Need(n: Int64);
begin
  if P + n > Size then
    Fail(P, Format('unexpected end of file: %d more byte(s) needed, %d left (reading %s)',
      [n, Size - P, CurWhere]));
end;

function Peek: Byte;
begin
  Need(1);
  Result := Buf[P];
end;

function RdByte: Byte;
begin
  Need(1);
  Result := Buf[P];
  Inc(P);
end;

function RdI16: SmallInt;
begin
  Need(2);
  Result := SmallInt(Buf[P] or (Buf[P + 1] shl 8));
  Inc(P, 2);
end;

function RdU32: Cardinal;
begin
  Need(4);
  Result := Cardinal(Buf[P]) or (Cardinal(Buf[P + 1]) shl 8) or
    (Cardinal(Buf[P + 2]) shl 16) or (Cardinal(Buf[P + 3]) shl 24);
  Inc(P, 4);
end;

function U32At(At: Int64): Cardinal;
begin
  Result := Cardinal(Buf[At]) or (Cardinal(Buf[At + 1]) shl 8) or
    (Cardinal(Buf[At + 2]) shl 16) or (Cardinal(Buf[At + 3]) shl 24);
end;

function U16At(At: Int64): Word;
begin
  Result := Buf[At] or (Buf[At + 1] shl 8);
end;

function BytesAsString(At, Len: Int64): string;
begin
  SetLength(Result, Len);
  if Len > 0 then
    Move(Buf[At], Result[1], Len);
end;

function RdSStr: string;
var
  n: Byte;
begin
  n := RdByte;
  Need(n);
  Result := BytesAsString(P, n);
  Inc(P, n);
end;

function Printable(const s: string): string;
var
  i: Integer;
begin
  Result := '';
  for i := 1 to Length(s) do
    if (s[i] >= ' ') and (s[i] < #127) then
      Result := Result + s[i]
    else
      Result := Result + '#' + IntToStr(Ord(s[i]));
end;

function IsIdent(const s: string): Boolean;
var
  i: Integer;
begin
  Result := (s <> '') and (s[1] in ['A'..'Z', 'a'..'z', '_']);
  if Result then
    for i := 2 to Length(s) do
      if not (s[i] in ['A'..'Z', 'a'..'z', '_', '0'..'9']) then
        Exit(False);
end;

function IsPropPath(const s: string): Boolean;
var
  parts: TStringArray;
  i: Integer;
begin
  parts := s.Split(['.']);
  Result := Length(parts) > 0;
  for i := 0 to High(parts) do
    if not IsIdent(parts[i]) then
      Exit(False);
end;

function EndsWith(const s, tail: string): Boolean;
begin
  Result := (Length(s) >= Length(tail)) and
    (Copy(s, Length(s) - Length(tail) + 1, Length(tail)) = tail);
end;

procedure AddNote(const s: string);
begin
  if CurSpan >= 0 then
  begin
    if Spans[CurSpan].Notes <> '' then
      Spans[CurSpan].Notes := Spans[CurSpan].Notes + LineEnding;
    Spans[CurSpan].Notes := Spans[CurSpan].Notes + '// ' + s;
  end;
end;

{ Picture.Data: short string class name, then
  TBitmap / TMetafile: 4-byte length n + n bytes; TIcon: the ICO bytes. }
procedure CheckPicture(const PropName: string; At, Len: Int64);
var
  q, Stop, n: Int64;
  cls, info: string;
  clen: Byte;
begin
  Stop := At + Len;
  if Len < 1 then
    Fail(At, PropName + ': empty binary value (no picture class name)');
  clen := Buf[At];
  if At + 1 + clen > Stop then
    Fail(At, Format('%s: picture class name of %d bytes runs past the binary value', [PropName, clen]));
  cls := BytesAsString(At + 1, clen);
  q := At + 1 + clen;
  if (cls = 'TBitmap') or (cls = 'TMetafile') then
  begin
    if q + 4 > Stop then
      Fail(q, Format('%s: %s without its 4-byte length', [PropName, cls]));
    n := U32At(q);
    if n <> Stop - q - 4 then
      Fail(q, Format('%s: %s length field says %d bytes, %d follow in the binary value',
        [PropName, cls, n, Stop - q - 4]));
    q := q + 4;
    if cls = 'TBitmap' then
    begin
      if (n < 54) or (Buf[q] <> Ord('B')) or (Buf[q + 1] <> Ord('M')) then
        Canon(q, PropName + ': TBitmap data is not a BMP file (no "BM" header of 14 + 40 bytes)')
      else
      begin
        info := Format('BMP %dx%d, %d bpp', [Longint(U32At(q + 18)), Longint(U32At(q + 22)),
          U16At(q + 28)]);
        if U32At(q + 2) <> n then
          Canon(q + 2, Format('%s: BMP header file size %d differs from the %d bytes stored',
            [PropName, U32At(q + 2), n]));
      end;
    end
    else
    begin
      if (n >= 22) and (U32At(q) = $9AC6CDD7) then
        info := 'placeable Windows metafile'
      else if (n >= 44) and (U32At(q) = 1) and (U32At(q + 40) = $464D4520) then
        info := 'enhanced metafile'
      else
      begin
        info := 'unrecognised metafile header';
        Canon(q, PropName + ': TMetafile data is neither an enhanced nor a placeable Windows metafile');
      end;
    end;
  end
  else if cls = 'TIcon' then
  begin
    n := Stop - q;
    if (n >= 6) and (U16At(q) = 0) and (U16At(q + 2) = 1) then
      info := Format('ICO, %d image(s)', [U16At(q + 4)])
    else
    begin
      info := 'unrecognised icon header';
      Canon(q, PropName + ': TIcon data does not start with an ICO header (00 00 01 00)');
    end;
  end
  else
  begin
    Canon(At, Format('%s: picture class "%s" is none of TBitmap, TMetafile, TIcon', [PropName, Printable(cls)]));
    Exit;
  end;
  AddNote(Format('%s: %s, %d bytes of picture data (%s)', [PropName, cls, n, info]));
end;

procedure CheckClass(const cls, Where: string; At: Int64);
begin
  if Pos(',' + cls + ',', AllClasses) = 0 then
  begin
    if Pos(',' + LowerCase(cls) + ',', LowerCase(AllClasses)) > 0 then
      Canon(At, Format('%s: class name "%s" differs in letter case from the class''s spelling', [Where, cls]))
    else
      Canon(At, Format('%s: "%s" is none of the 15 layout object classes (a reader fails with "Class %s not found")',
        [Where, cls, cls]));
  end
  else if (SurfaceClasses <> '') and (Pos(',' + cls + ',', SurfaceClasses) = 0) then
    Canon(At, Format('%s: %s is not registered by the %s surface (a reader fails with "Class %s not found")',
      [Where, cls, SurfaceName, cls]));
end;

procedure WalkValue(const PropName: string; InStrings: Boolean);
var
  At, n: Int64;
  vt: Byte;
  v: Longint;
  s: string;
  last, k, idx: Integer;
begin
  At := P;
  vt := RdByte;
  if InStrings and not (vt in [$06, $0C]) then
    Canon(At, Format('%s: list element of value type 0x%.2x; the lines of a string list are String or LString',
      [PropName, vt]));
  case vt of
    $00:
      Fail(At, PropName + ': a value was expected, found 0x00');
    $01:
      begin
        if not EndsWith(PropName, '.Strings') then
          Canon(At, PropName + ': list value; layout objects write lists only for "Items.Strings"');
        while Peek <> 0 do
          WalkValue(PropName, EndsWith(PropName, '.Strings'));
        RdByte;
      end;
    $02:
      begin
        Need(1);
        Inc(P);
      end;
    $03:
      begin
        v := RdI16;
        if (v >= -128) and (v <= 127) then
          Canon(At, Format('%s: Int16 holding %d, which fits Int8', [PropName, v]));
      end;
    $04:
      begin
        v := Longint(RdU32);
        if (v >= -32768) and (v <= 32767) then
          Canon(At, Format('%s: Int32 holding %d, which fits %s', [PropName, v,
            BoolToStr((v >= -128) and (v <= 127), 'Int8', 'Int16')]));
      end;
    $05:
      begin
        Need(10);
        Inc(P, 10);
        Canon(At, PropName + ': Extended (0x05) is not written by layout objects');
      end;
    $06:
      begin
        n := RdByte;
        Need(n);
        Inc(P, n);
      end;
    $07:
      begin
        s := RdSStr;
        if s = '' then
          Fail(At, PropName + ': empty identifier');
        if not IsIdent(s) then
          Fail(At, Format('%s: identifier "%s" is not a valid identifier', [PropName, Printable(s)]));
      end;
    $08, $09, $0D:
      ;
    $0A:
      begin
        n := RdU32;
        if n > Size - P then
          Fail(At, Format('%s: Binary length %d exceeds the %d bytes left in the file', [PropName, n, Size - P]));
        if EndsWith(PropName, 'Picture.Data') then
          CheckPicture(PropName, P, n);
        Inc(P, n);
      end;
    $0B:
      begin
        last := -1;
        repeat
          k := P;
          s := RdSStr;
          if s <> '' then
          begin
            if not IsIdent(s) then
              Fail(k, Format('%s: set member "%s" is not a valid identifier', [PropName, Printable(s)]));
            if EndsWith(PropName, 'Font.Style') then
            begin
              idx := -1;
              for n := 0 to 3 do
                if FontStyleNames[n] = s then
                  idx := n;
              if idx < 0 then
                Canon(k, Format('%s: "%s" is not a font style (fsBold, fsItalic, fsUnderline, fsStrikeOut)',
                  [PropName, s]))
              else if idx <= last then
                Canon(k, Format('%s: "%s" out of order or repeated; members come as fsBold, fsItalic, fsUnderline, fsStrikeOut',
                  [PropName, s]))
              else
                last := idx;
            end;
          end;
        until s = '';
      end;
    $0C:
      begin
        n := RdU32;
        if n > Size - P then
          Fail(At, Format('%s: LString length %d exceeds the %d bytes left in the file', [PropName, n, Size - P]));
        Inc(P, n);
        if n < 256 then
          Canon(At, Format('%s: LString of %d bytes; the format writes String below 256 bytes', [PropName, n]));
      end;
    $0E:
      begin
        Canon(At, PropName + ': Collection (0x0E) is not written by layout objects');
        while Peek <> 0 do
        begin
          k := P;
          vt := RdByte;
          case vt of
            $02: begin Need(1); Inc(P); vt := RdByte; end;
            $03: begin Need(2); Inc(P, 2); vt := RdByte; end;
            $04: begin Need(4); Inc(P, 4); vt := RdByte; end;
          end;
          if vt <> $01 then
            Fail(k, PropName + ': collection item does not start with a list (0x01)');
          while Peek <> 0 do
          begin
            k := P;
            s := RdSStr;
            if not IsPropPath(s) then
              Fail(k, Format('%s: bad property name "%s" in a collection item', [PropName, Printable(s)]));
            WalkValue(PropName + '.' + s, False);
          end;
          RdByte;
        end;
        RdByte;
      end;
    $0F..$16:
      Fail(At, Format('%s: value type 0x%.2x is a later Delphi/FPC type, not part of the format (0x00..0x0E)',
        [PropName, vt]));
  else
    Fail(At, Format('%s: unknown value type 0x%.2x', [PropName, vt]));
  end;
end;

procedure WalkObject(IsRoot: Boolean; ListNo, Index: Integer; const Where: string);
var
  At, SigAt: Int64;
  b: Byte;
  cls, nm, pname: string;
  i: Integer;
begin
  At := P;
  CurWhere := Where;
  if IsRoot then
  begin
    SetLength(Spans, Length(Spans) + 1);
    CurSpan := High(Spans);
    Spans[CurSpan].ListNo := ListNo;
    Spans[CurSpan].Index := Index;
    Spans[CurSpan].Start := At;
    Spans[CurSpan].Stop := -1;
    SigAt := P;
    Need(4);
    if BytesAsString(P, 4) <> 'TPF0' then
    begin
      nm := '';
      for i := 0 to 3 do
        nm := nm + IntToHex(Buf[P + i], 2) + ' ';
      Fail(SigAt, Format('%s: expected the signature "TPF0" (54 50 46 30), found %s("Invalid stream format")',
        [Where, nm]));
    end;
    Inc(P, 4);
  end;
  b := Peek;
  if (b and $F0) = $F0 then
  begin
    Canon(P, Format('%s: prefix byte 0x%.2x before the class name; the format never writes one', [Where, b]));
    RdByte;
    if (b and 2) <> 0 then
    begin
      b := RdByte;
      case b of
        $02: begin Need(1); Inc(P); end;
        $03: begin Need(2); Inc(P, 2); end;
        $04: begin Need(4); Inc(P, 4); end;
      else
        Fail(P - 1, Where + ': child position after the prefix byte is not an integer');
      end;
    end;
  end;
  cls := RdSStr;
  if cls = '' then
    Fail(P - 1, Where + ': empty class name');
  if not IsIdent(cls) then
    Fail(P - 1 - Length(cls), Format('%s: class name "%s" is not a valid identifier', [Where, Printable(cls)]));
  if IsRoot then
    CheckClass(cls, Where, P - 1 - Length(cls));
  nm := RdSStr;
  if nm = '' then
    Canon(P - 1, Where + ' (' + cls + '): empty object name')
  else if not IsIdent(nm) then
    Fail(P - 1 - Length(nm), Format('%s (%s): object name "%s" is not a valid identifier',
      [Where, cls, Printable(nm)]));
  if IsRoot then
  begin
    Spans[CurSpan].ClsName := cls;
    Spans[CurSpan].ObjName := nm;
  end;
  { property records }
  CurWhere := Format('%s (%s %s), a property name', [Where, nm, cls]);
  while Peek <> 0 do
  begin
    At := P;
    pname := RdSStr;
    CurWhere := Format('%s (%s %s), the value of %s', [Where, nm, cls, pname]);
    if pname = '' then
      Fail(At, Format('%s (%s %s): empty property name', [Where, nm, cls]));
    if not IsPropPath(pname) then
      Fail(At, Format('%s (%s %s): property name "%s" is not an identifier path',
        [Where, nm, cls, Printable(pname)]));
    WalkValue(pname, False);
    CurWhere := Format('%s (%s %s), a property name or the end byte', [Where, nm, cls]);
  end;
  RdByte;
  CurWhere := Format('%s (%s %s), the end of its child list', [Where, nm, cls]);
  { children }
  if Peek <> 0 then
  begin
    Canon(P, Format('%s (%s %s): child objects; layout objects have none', [Where, nm, cls]));
    i := 0;
    while Peek <> 0 do
    begin
      Inc(i);
      WalkObject(False, ListNo, i, Where + ' child ' + IntToStr(i));
    end;
  end;
  RdByte;
  if IsRoot then
    Spans[CurSpan].Stop := P;
end;

procedure WalkObjectList(ListNo: Integer);
var
  At: Int64;
  b: Byte;
  n: Integer;
begin
  At := P;
  CurWhere := Format('list %d', [ListNo]);
  if P >= Size then
    Fail(P, Format('list %d: end of file where the list begin byte 0x01 was expected', [ListNo]));
  b := RdByte;
  if b <> $01 then
    Fail(At, Format('list %d: expected the list begin byte 0x01, found 0x%.2x', [ListNo, b]));
  n := 0;
  while Peek <> 0 do
  begin
    Inc(n);
    WalkObject(True, ListNo, n, Format('list %d, object %d', [ListNo, n]));
    CurSpan := -1;
    CurWhere := Format('list %d, the next object or the list end byte', [ListNo]);
  end;
  RdByte;
end;

procedure WalkValueList;
var
  At, n: Int64;
  b, vt: Byte;
  k: Integer;
  v: TVal;
begin
  At := P;
  if P >= Size then
    Fail(P, 'list 4 (report settings): end of file where the list begin byte 0x01 was expected');
  b := RdByte;
  if b <> $01 then
    Fail(At, Format('list 4 (report settings): expected the list begin byte 0x01, found 0x%.2x', [b]));
  k := 0;
  CurWhere := 'list 4 (report settings)';
  while Peek <> 0 do
  begin
    Inc(k);
    At := P;
    vt := Peek;
    v.Kind := '?';
    case vt of
      $02: begin WalkValue('settings value ' + IntToStr(k), False); v.Kind := 'I';
             v.Text := IntToStr(ShortInt(Buf[At + 1])); end;
      $03: begin WalkValue('settings value ' + IntToStr(k), False); v.Kind := 'I';
             v.Text := IntToStr(SmallInt(U16At(At + 1))); end;
      $04: begin WalkValue('settings value ' + IntToStr(k), False); v.Kind := 'I';
             v.Text := IntToStr(Longint(U32At(At + 1))); end;
      $08: begin RdByte; v.Kind := 'B'; v.Text := 'False'; end;
      $09: begin RdByte; v.Kind := 'B'; v.Text := 'True'; end;
      $06: begin WalkValue('settings value ' + IntToStr(k), False); v.Kind := 'S';
             v.Text := '''' + StringReplace(Printable(BytesAsString(At + 2, Buf[At + 1])), '''', '''''', [rfReplaceAll]) + ''''; end;
      $0C: begin WalkValue('settings value ' + IntToStr(k), False); v.Kind := 'S';
             n := U32At(At + 1);
             v.Text := '''' + StringReplace(Printable(BytesAsString(At + 5, n)), '''', '''''', [rfReplaceAll]) + ''''; end;
    else
      begin
        Canon(At, Format('report settings value %d: value type 0x%.2x; the report settings store only integers, Booleans and strings',
          [k, vt]));
        WalkValue('settings value ' + IntToStr(k), False);
        v.Text := Format('(value type 0x%.2x)', [vt]);
      end;
    end;
    SetLength(Vals, Length(Vals) + 1);
    Vals[High(Vals)] := v;
    if (k <= Length(ReportVarsSchema)) and (v.Kind <> ReportVarsSchema[k]) then
      Canon(At, Format('report settings value %d (%s) has kind %s, the report settings want %s (I integer, B Boolean, S string)',
        [k, ReportVarsNames[k], v.Kind, ReportVarsSchema[k]]));
  end;
  if k <> Length(ReportVarsSchema) then
    Canon(P, Format('report settings list holds %d values, the report settings have %d', [k, Length(ReportVarsSchema)]));
  RdByte;
end;

procedure PrintObject(const S: TSpan);
var
  MS, TS: TMemoryStream;
  txt: string;
begin
  MS := TMemoryStream.Create;
  TS := TMemoryStream.Create;
  try
    MS.WriteBuffer(Buf[S.Start], S.Stop - S.Start);
    MS.Position := 0;
    try
      ObjectBinaryToText(MS, TS);
    except
      on E: Exception do
        Fail(S.Start, Format('list %d, object %d: ObjectBinaryToText failed: %s: %s',
          [S.ListNo, S.Index, E.ClassName, E.Message]));
    end;
    if MS.Position <> MS.Size then
      Fail(S.Start, Format('list %d, object %d: ObjectBinaryToText read %d of the record''s %d bytes',
        [S.ListNo, S.Index, MS.Position, MS.Size]));
    SetLength(txt, TS.Size);
    if TS.Size > 0 then
      Move(TS.Memory^, txt[1], TS.Size);
    if not Quiet then
    begin
      WriteLn(Format('// object %d at offset 0x%.4x..0x%.4x (%d bytes)',
        [S.Index, S.Start, S.Stop - 1, S.Stop - S.Start]));
      Write(txt);
      if S.Notes <> '' then
        WriteLn(S.Notes);
    end;
  finally
    TS.Free;
    MS.Free;
  end;
end;

function DumpFile(const FN: string; Kind: TFileKind): Integer;
var
  FS: TFileStream;
  i, Lists, ListNo, Objs: Integer;
  IsReport: Boolean;
  ext, head: string;
begin
  Result := 0;
  CurFile := FN;
  Spans := nil;
  Vals := nil;
  CurSpan := -1;
  ReportHint := '';
  WarningCount := 0;
  try
    FS := TFileStream.Create(FN, fmOpenRead or fmShareDenyWrite);
    try
      SetLength(Buf, FS.Size);
      if FS.Size > 0 then
        FS.ReadBuffer(Buf[0], FS.Size);
    finally
      FS.Free;
    end;
  except
    on E: Exception do
    begin
      WriteLn(StdErr, 'tpf0dump: ', FN, ': cannot read: ', E.Message);
      Exit(2);
    end;
  end;
  Size := Length(Buf);
  P := 0;
  if Kind = fkAuto then
  begin
    ext := UpperCase(ExtractFileExt(FN));
    if ext = '.R' then
      Kind := fkReport
    else if (ext = '.L') or (ext = '.E') or (ext = '.TMP') then
      Kind := fkLayout;
  end;
  IsReport := Kind = fkReport;
  Lists := 0;
  try
    if Size = 0 then
      Fail(0, 'empty file (a layout is at least 01 00)');
    WalkObjectList(1);
    Lists := 1;
    if (Kind = fkAuto) and (P < Size) then
    begin
      IsReport := True;
      ReportHint := ' (bytes follow the first list, so the file was read as a report layout: three object lists and the settings list; give --layout to treat it as a layout)';
    end;
    if IsReport then
    begin
      WalkObjectList(2);
      Lists := 2;
      WalkObjectList(3);
      Lists := 3;
      WalkValueList;
      Lists := 4;
    end;
    if P <> Size then
      Fail(P, Format('%d byte(s) after the end of the last list', [Size - P]));
  except
    on E: EMalformed do
    begin
      { print what was read completely, then the error }
      if not Quiet then
        for i := 0 to High(Spans) do
          if Spans[i].Stop > 0 then
          try
            PrintObject(Spans[i]);
          except
            on E2: Exception do ;
          end;
      Flush(Output);
      WriteLn(StdErr, Format('tpf0dump: %s: MALFORMED at offset 0x%.4x (%d): %s',
        [FN, E.Offset, E.Offset, E.Message]));
      Exit(1);
    end;
  end;

  { well-formed: print every object through ObjectBinaryToText }
  try
    Objs := Length(Spans);
    if IsReport then
      head := Format('report layout, 3 object lists + settings list, %d object(s)', [Objs])
    else
      head := Format('layout, 1 object list, %d object(s)', [Objs]);
    if not Quiet then
      WriteLn(Format('// %s: %s, %d bytes', [FN, head, Size]));
    ListNo := 0;
    for i := 0 to High(Spans) + 1 do
    begin
      while (not Quiet) and (ListNo < Lists) and (ListNo < 3) and
        ((i > High(Spans)) or (Spans[i].ListNo > ListNo)) do
      begin
        Inc(ListNo);
        if IsReport then
          WriteLn(Format('// list %d (%s)', [ListNo, BandNames[ListNo]]))
        else
          WriteLn(Format('// list %d', [ListNo]));
        if ((i > High(Spans)) or (Spans[i].ListNo > ListNo)) then
          WriteLn('// (no objects)');
      end;
      if i <= High(Spans) then
        PrintObject(Spans[i]);
    end;
    if IsReport and not Quiet then
    begin
      WriteLn(Format('// list 4 (report settings): %d value(s)', [Length(Vals)]));
      WriteLn('ReportVars = (');
      for i := 0 to High(Vals) do
        if (Length(Vals) = Length(ReportVarsSchema)) then
          WriteLn('  ', ReportVarsNames[i + 1], ' = ', Vals[i].Text)
        else
          WriteLn('  [', i + 1, '] = ', Vals[i].Text);
      WriteLn(')');
    end;
    if Quiet then
      WriteLn(Format('%s: OK, %s, %d bytes%s', [FN, head, Size,
        BoolToStr(WarningCount > 0, Format(', %d warning(s)', [WarningCount]), '')]));
  except
    on E: EMalformed do
    begin
      Flush(Output);
      WriteLn(StdErr, Format('tpf0dump: %s: MALFORMED at offset 0x%.4x (%d): %s',
        [FN, E.Offset, E.Offset, E.Message]));
      Exit(1);
    end;
  end;
end;

procedure Usage;
begin
  WriteLn(StdErr, 'usage: tpf0dump [--lenient] [--layout|--report] [--surface S] [-q] FILE...');
  WriteLn(StdErr, '  checks each file against the layout stream format and prints');
  WriteLn(StdErr, '  every object record in text form (Classes.ObjectBinaryToText).');
  WriteLn(StdErr, '  --lenient  accept non-canonical encodings (warnings on stderr)');
  WriteLn(StdErr, '  --layout   one object list (default for .L .E .tmp)');
  WriteLn(StdErr, '  --report   three object lists + settings list (default for .R)');
  WriteLn(StdErr, '             otherwise: a report when bytes follow the first list');
  WriteLn(StdErr, '  -q         print one line per file instead of the text form');
  WriteLn(StdErr, '  --surface label|envelope|report');
  WriteLn(StdErr, '             also require the classes that surface registers');
  WriteLn(StdErr, '  exit status: 0 well-formed, 1 malformed, 2 usage or I/O error');
  Halt(2);
end;

var
  a, rc, worst: Integer;
  Kind: TFileKind;
  arg: string;
  Files: TStringList;
begin
  Kind := fkAuto;
  Files := TStringList.Create;
  a := 1;
  while a <= ParamCount do
  begin
    arg := ParamStr(a);
    Inc(a);
    if arg = '--surface' then
    begin
      if a > ParamCount then
        Usage;
      SurfaceName := LowerCase(ParamStr(a));
      Inc(a);
      if SurfaceName = 'label' then
        SurfaceClasses := LabelClasses
      else if SurfaceName = 'envelope' then
        SurfaceClasses := EnvelopeClasses
      else if SurfaceName = 'report' then
        SurfaceClasses := ReportClasses
      else
        Usage;
    end
    else if arg = '--lenient' then
      StrictMode := False
    else if arg = '--strict' then
      StrictMode := True
    else if arg = '--layout' then
      Kind := fkLayout
    else if arg = '--report' then
      Kind := fkReport
    else if arg = '-q' then
      Quiet := True
    else if (arg = '-h') or (arg = '--help') or ((arg <> '') and (arg[1] = '-')) then
      Usage
    else
      Files.Add(arg);
  end;
  if Files.Count = 0 then
    Usage;
  worst := 0;
  for a := 0 to Files.Count - 1 do
  begin
    rc := DumpFile(Files[a], Kind);
    if (rc <> 0) and ((worst = 0) or (rc < worst)) then
      worst := rc;
    if (not Quiet) and (a < Files.Count - 1) then
      WriteLn;
  end;
  Files.Free;
  Halt(worst);
end.
