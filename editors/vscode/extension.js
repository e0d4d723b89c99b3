// The VS Code client of lumivex-lsp: starts the server for .lum files and
// leaves colours, diagnostics, hovers and the rest to it.
'use strict';
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('lumivex').get('server.path', 'lumivex-lsp');
  const server = { command, transport: TransportKind.stdio };
  client = new LanguageClient('lumivex', 'Lumivex', { run: server, debug: server }, {
    documentSelector: [{ language: 'lumivex' }],
  });
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
