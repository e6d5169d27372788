// Compiles a help project (.hhp) into a compiled help file, as chmcmd does
// with the same library, with one difference: the context map names each
// mapped page as the project does ("main_window.htm"), where chmcmd puts the
// project folder's absolute path before it. Any warning or error (a missing
// file, a link to a page or picture that is not there) fails the compile.
//
//   CompileHelp PROJECT.hhp OUTPUT.chm   (run in the project's folder)
program CompileHelp;

{$mode objfpc}{$H+}

uses
  cwstring, Classes, SysUtils, chmwriter, chmfilewriter;

type
  // The library's project, with the steps its own writing takes opened up,
  // so that the writing can be done here.
  TProject = class(TChmProject)
  public
    // Adds the files the pages link to, and reports links to missing ones.
    procedure FindLinkedFiles;
    function ReadFile(const Source: String; out ChmFolder: String; out ChmName: String;
      var Stream: TStream): Boolean;
    // The contents and the index, as their sitemap files and the binary index.
    procedure AddSitemaps(Sender: TObject);
  end;

var
  Faults: Integer = 0;

procedure Report(Project: TChmProject; Kind: TChmProjectErrorKind; Message: String; Detail: Integer);
begin
  if Kind in [chmerror, chmwarning] then
  begin
    Inc(Faults);
    WriteLn(ErrOutput, ChmErrorKindText[Kind], ': ', Message);
  end;
end;

procedure TProject.FindLinkedFiles;
begin
  ScanHtml;
end;

function TProject.ReadFile(const Source: String; out ChmFolder: String; out ChmName: String;
  var Stream: TStream): Boolean;
begin
  Result := GetData(Source, ChmFolder, ChmName, Stream);
end;

procedure TProject.AddSitemaps(Sender: TObject);
begin
  LastFileAdded(Sender);
end;

var
  Project: TProject;
  Output: TFileStream;
  Writer: TChmWriter;
  Node: TChmContextNode;
  I: Integer;
begin
  if ParamCount <> 2 then
  begin
    WriteLn(ErrOutput, 'usage: CompileHelp PROJECT.hhp OUTPUT.chm');
    Halt(2);
  end;
  Project := TProject.Create;
  Project.OnError := @Report;
  Project.LoadFromhhp(ParamStr(1), False);
  Project.LoadSitemaps;
  Project.FindLinkedFiles;
  if Faults > 0 then
    Halt(1);

  Output := TFileStream.Create(ParamStr(2), fmCreate);
  Writer := TChmWriter.Create(Output, False);
  Writer.OnGetFileData := @Project.ReadFile;
  Writer.OnLastFile := @Project.AddSitemaps;
  Writer.FilesToCompress.AddStrings(Project.Files);
  Writer.FilesToCompress.AddStrings(Project.OtherFiles);
  Writer.DefaultPage := Project.DefaultPage;
  Writer.Title := Project.Title;
  Writer.DefaultFont := Project.DefaultFont;
  Writer.FullTextSearch := Project.MakeSearchable;
  Writer.HasBinaryTOC := Project.MakeBinaryTOC;
  Writer.HasBinaryIndex := Project.MakeBinaryIndex;
  Writer.IndexName := Project.IndexFileName;
  Writer.TocName := Project.TableOfContentsFileName;
  Writer.LocaleID := Project.LocaleID;
  // As the project names the page, not behind the project folder's path.
  for I := 0 to Project.Files.Count - 1 do
  begin
    Node := TChmContextNode(Project.Files.Objects[I]);
    if Assigned(Node) and (Node.ContextNumber <> 0) then
      Writer.AddContext(Node.ContextNumber, Project.Files[I]);
  end;
  Writer.Execute;
  Writer.Free;
  Output.Free;
  Project.Free;
end.
