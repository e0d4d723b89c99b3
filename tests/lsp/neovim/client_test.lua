-- Neovim's own LSP client on lumivex-lsp: diagnostics with the right columns,
-- a hover, an incremental edit and a clean shutdown. Run headless:
--   LUMIVEX_LSP=... nvim --headless --clean -u NONE -c 'luafile client_test.lua'
-- Exits 0 when every check holds, 1 with the reasons on standard error.
local server = os.getenv('LUMIVEX_LSP')
local failures = {}
local function check(ok, what)
  if not ok then table.insert(failures, what) end
end
local function finish()
  if #failures == 0 then
    io.stdout:write('neovim client: all good\n')
    vim.cmd('qall!')
  else
    io.stderr:write('neovim client: ' .. table.concat(failures, '\n') .. '\n')
    vim.cmd('cquit 1')
  end
end

local dir = vim.fn.tempname()
vim.fn.mkdir(dir, 'p')
local file = dir .. '/demo.lum'
-- The '@' stands after characters of two and three UTF-8 bytes: Neovim
-- counts byte columns, the server UTF-16 units.
vim.fn.writefile({ 'program demo {', '  x = "é日本"; y = @;', '  write(x);', '}' }, file)
vim.cmd('edit ' .. file)
local buffer = vim.api.nvim_get_current_buf()

local exit_code
local client_id = vim.lsp.start_client({
  name = 'lumivex',
  cmd = { server },
  root_dir = dir,
  on_exit = function(code) exit_code = code end,
})
check(client_id ~= nil, 'the client did not start')
vim.lsp.buf_attach_client(buffer, client_id)
local client = vim.lsp.get_client_by_id(client_id)

check(vim.wait(10000, function() return #vim.diagnostic.get(buffer) > 0 end, 20), 'no diagnostics arrived')
local d = vim.diagnostic.get(buffer)[1]
if d then
  local line = vim.api.nvim_buf_get_lines(buffer, 1, 2, false)[1]
  check(d.lnum == 1, 'the diagnostic is on line ' .. tostring(d.lnum))
  check(d.col == line:find('@', 1, true) - 1, 'the diagnostic is at byte column ' .. tostring(d.col))
  check(d.source == 'lumivex', 'source ' .. tostring(d.source))
  check(tostring(d.message):find("unexpected '@'", 1, true) ~= nil, 'message ' .. tostring(d.message))
end

local hover = client.request_sync('textDocument/hover', {
  textDocument = { uri = vim.uri_from_bufnr(buffer) },
  position = { line = 2, character = 8 },
}, 5000, buffer)
local text = hover and hover.result and hover.result.contents and hover.result.contents.value or ''
check(text:find('Identeficator', 1, true) ~= nil, 'hover says: ' .. text)

-- Delete the '@' and the ';' after it in place: the diagnostic goes.
local line = vim.api.nvim_buf_get_lines(buffer, 1, 2, false)[1]
local at = line:find('@', 1, true) - 1
vim.api.nvim_buf_set_text(buffer, 1, at, 1, at + 1, { '1' })
check(vim.wait(10000, function() return #vim.diagnostic.get(buffer) == 0 end, 20), 'the diagnostic stayed after the edit')

client.stop()
check(vim.wait(10000, function() return exit_code ~= nil end, 20), 'the server did not exit')
check(exit_code == 0, 'the server exited with ' .. tostring(exit_code))
finish()
